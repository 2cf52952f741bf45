/*
 * Writes project and sound bank descriptions as banks. A layout pass first works out every table
 * offset and the total size, since the headers come first and the stream is written straight
 * through without going back. The write pass then emits the records in that same order, so a
 * change to one pass needs the matching change in the other, or the offsets point at the wrong
 * data. The PByteArray overloads measure the bank, allocate a block of that size and run the
 * stream writers over it.
 */
#include "platform/fmod/SoundBankWriter.h"

#include <cstring>

#include "engine/serialization/PStream.h"
#include "engine/serialization/PStreamMemory.h"
#include "platform/fmod/FMOD.h"

namespace FMOD::BankFormat {

using Plinth::PResult;
using Plinth::PSerialization::PByteArray;
using Plinth::PSerialization::PStreamWriter;

namespace {

// Where each table of a project lies; texts follow each other in the order they are written.
struct ProjectLayout {
    ProjectHeader header{};
    uint32_t size = 0;
};

// One byte more for the NUL, so an empty text still takes one byte.
uint32_t textRoom(const std::string& text) { return uint32_t(text.size()) + 1; }

// Counts everything the tables will hold, then places the tables back to back. The two name
// offsets in the header stay 0 here; writeProject fills them in.
ProjectLayout layOutProject(const ProjectDescription& project)
{
    ProjectLayout layout;
    ProjectHeader& h = layout.header;
    // Just the sum of the text sizes is used, so the visiting order does not matter here as it
    // does in writeProject.
    uint32_t layers = 0, parameters = 0, points = 0, text = textRoom(project.name) + textRoom(project.groupName);
    for (const CategoryDescription& category : project.categories)
        text += textRoom(category.name);
    for (const BankReference& bank : project.banks)
        text += textRoom(bank.name);
    for (const EventDescription& event : project.events) {
        text += textRoom(event.name);
        layers += uint32_t(event.layers.size());
        parameters += uint32_t(event.parameters.size());
        for (const ParameterDescription& parameter : event.parameters) {
            text += textRoom(parameter.name);
            points += uint32_t(parameter.volumeCurve.size() + parameter.pitchCurve.size());
        }
    }
    // The first table starts at 16 + 64 = 80.
    uint32_t offset = sizeof(BankHeader) + sizeof(ProjectHeader);
    // Gives a table the current offset and moves on past its records: 11 categories of 8 bytes at
    // 80 put the event table at 168.
    auto place = [&offset](uint32_t& table, uint32_t& count, uint32_t n, uint32_t recordSize) {
        table = offset;
        count = n;
        offset += n * recordSize;
    };
    // The order of these calls is the order of the tables in the bank, and writeProject must emit
    // them in the same one.
    place(h.categoryTable, h.categoryCount, uint32_t(project.categories.size()), sizeof(CategoryRecord));
    place(h.eventTable, h.eventCount, uint32_t(project.events.size()), sizeof(EventRecord));
    place(h.layerTable, h.layerCount, layers, sizeof(LayerRecord));
    place(h.parameterTable, h.parameterCount, parameters, sizeof(ParameterRecord));
    place(h.pointTable, h.pointCount, points, sizeof(CurvePoint));
    place(h.bankTable, h.bankCount, uint32_t(project.banks.size()), sizeof(BankReferenceRecord));
    h.textBlock = offset;
    h.textSize = text;
    layout.size = offset + text;
    return layout;
}

bool isValid(const ProjectDescription& project)
{
    for (const EventDescription& event : project.events) {
        for (const LayerDescription& layer : event.layers) {
            // A variant index counts within its own event: with two parameters, 0 and 1 pass and 2
            // fails.
            if (layer.bank >= project.banks.size() ||
                (layer.variantParameter != kNoVariant && layer.variantParameter >= event.parameters.size()))
                return false;
        }
    }
    return true;
}

bool isValid(std::span<const WaveDescription> waves)
{
    for (const WaveDescription& wave : waves) {
        // The channel range is tested before the remainder, so a count of 0 never becomes a
        // divisor. Seven samples in stereo are refused, as they leave half a frame.
        if (wave.channels < 1 || wave.channels > 2 || wave.samples.size() % wave.channels != 0)
            return false;
    }
    return true;
}

// Writes records one after another, remembering the first failure.
class RecordWriter {
public:
    explicit RecordWriter(PStreamWriter& stream) : m_stream(stream) {}
    // Writes the record's memory as it stands, so it suits the format's plain records of 4-byte
    // words, which have no padding between fields.
    template <class Record>
    void write(const Record& record)
    {
        write(&record, sizeof(Record));
    }
    void write(const void* bytes, uint32_t count)
    {
        // After a failure the later writes do nothing, so callers can write the whole bank and ask
        // result() once. A count of 0 is skipped because an empty vector's pointer may be null.
        if (m_ok && count)
            m_ok = m_stream.writeBlock(bytes, count) == Plinth::PE_OK;
    }
    void writeText(const std::string& text) { write(text.c_str(), textRoom(text)); }
    // The count may be at most kSampleDataAlignment, the length of the zero block.
    void pad(uint32_t count)
    {
        static constexpr uint8_t zeros[kSampleDataAlignment] = {};
        write(zeros, count);
    }
    // The stream's own error code is not kept; whatever went wrong is reported as
    // PE_UNKNOWN_ERROR.
    PResult result() const { return m_ok ? Plinth::PE_OK : Plinth::PE_UNKNOWN_ERROR; }

private:
    PStreamWriter& m_stream;
    bool m_ok = true;
};

// Texts in the order layOutProject counted them.
class TextPlacer {
public:
    // Returns the offset within the text block, not within the bank. After a first text of four
    // letters the next one starts at 5. It writes nothing, so each placed text must later be
    // written in the order of these calls.
    uint32_t place(const std::string& text)
    {
        const uint32_t offset = m_next;
        m_next += textRoom(text);
        return offset;
    }

private:
    uint32_t m_next = 0;
};

struct SoundBankLayout {
    WaveBankHeader header{};
    uint32_t size = 0;
};

SoundBankLayout layOutSoundBank(std::span<const WaveDescription> waves)
{
    SoundBankLayout layout;
    layout.header.waveCount = uint32_t(waves.size());
    layout.header.waveTable = sizeof(BankHeader) + sizeof(WaveBankHeader);
    const uint32_t tableEnd = layout.header.waveTable + uint32_t(waves.size() * sizeof(WaveRecord));
    // Rounds up to the next multiple of 16. With the present record sizes the table already ends
    // on one: three waves end at 32 + 48 = 80, and (80 + 15) / 16 * 16 is 80 again. The rounding
    // takes effect if a header or record changes size.
    layout.header.sampleData = (tableEnd + kSampleDataAlignment - 1) / kSampleDataAlignment * kSampleDataAlignment;
    uint32_t data = 0;
    for (const WaveDescription& wave : waves)
        data += uint32_t(wave.samples.size() * sizeof(int16_t));
    layout.header.sampleDataSize = data;
    layout.size = layout.header.sampleData + data;
    return layout;
}

// The measure and write functions must agree on the size, because the block is allocated from the
// one, filled by the other and then handed over with the measured size.
template <class Description, class Measure, class Write>
PResult writeToBytes(const Description& description, PByteArray& bytes, Measure measure, Write write)
{
    const uint32_t size = measure(description);
    // 16-byte aligned, so that the bank can be used in place.
    uint8_t* block = static_cast<uint8_t*>(Plinth::allocate(size));
    if (!block)
        return Plinth::PE_OUT_OF_MEMORY;
    Plinth::PSerialization::PStreamWriterMemory stream(block, size);
    const PResult result = write(description, stream);
    // The block has not been handed over yet, so it is freed here, and `bytes` stays as it came
    // in.
    if (result != Plinth::PE_OK) {
        Plinth::deallocate(block);
        return result;
    }
    Plinth::PSerialization::adoptBytes(bytes, block, size);
    return Plinth::PE_OK;
}

} // namespace

uint32_t measureProject(const ProjectDescription& project) { return layOutProject(project).size; }

uint32_t measureSoundBank(std::span<const WaveDescription> waves) { return layOutSoundBank(waves).size; }

PResult writeProject(const ProjectDescription& project, PStreamWriter& stream)
{
    // Checked before the first write, so a refused description leaves the stream untouched.
    if (!isValid(project))
        return Plinth::PE_INVALID_ARGUMENT;
    ProjectLayout layout = layOutProject(project);
    TextPlacer texts;
    layout.header.nameOffset = texts.place(project.name);
    layout.header.groupNameOffset = texts.place(project.groupName);
    RecordWriter out(stream);
    out.write(BankHeader{kMagic, kVersion, kFileTypeProject, layout.size});
    out.write(layout.header);
    for (const CategoryDescription& category : project.categories)
        out.write(CategoryRecord{texts.place(category.name), category.volume});
    // Events, then their layers, parameters and points, each table in event order.
    uint32_t layer = 0, parameter = 0;
    // Running totals give each event its first layer and parameter: events with 2 and 3 layers
    // start at 0 and 2, and the next would start at 5.
    for (const EventDescription& event : project.events) {
        out.write(EventRecord{texts.place(event.name), event.category, event.is3D ? FMOD_3D : FMOD_2D, event.volume,
                              event.pitch, event.minDistance, event.maxDistance, event.playbacks,
                              uint32_t(event.stealMode), event.loop ? 1u : 0u, event.fadeOut_s, layer,
                              uint32_t(event.layers.size()), parameter, uint32_t(event.parameters.size())});
        layer += uint32_t(event.layers.size());
        parameter += uint32_t(event.parameters.size());
    }
    for (const EventDescription& event : project.events) {
        for (const LayerDescription& l : event.layers)
            out.write(LayerRecord{l.bank, l.wave, l.variantParameter, l.variantLow, l.variantHigh});
    }
    uint32_t point = 0;
    // A parameter's pitch points follow straight after its volume points. With 3 volume and 2
    // pitch points from point 0, the volume curve starts at 0, the pitch curve at 3 and the next
    // parameter at 5.
    for (const EventDescription& event : project.events) {
        for (const ParameterDescription& p : event.parameters) {
            const uint32_t volumePoints = uint32_t(p.volumeCurve.size());
            const uint32_t pitchPoints = uint32_t(p.pitchCurve.size());
            out.write(ParameterRecord{texts.place(p.name), p.minimum, p.maximum, point, volumePoints,
                                      point + volumePoints, pitchPoints});
            point += volumePoints + pitchPoints;
        }
    }
    // Must nest in the same way as the loop above, volume before pitch for each parameter, or the
    // first-point indexes no longer match.
    for (const EventDescription& event : project.events) {
        for (const ParameterDescription& p : event.parameters) {
            for (const CurvePoint& c : p.volumeCurve)
                out.write(c);
            for (const CurvePoint& c : p.pitchCurve)
                out.write(c);
        }
    }
    for (const BankReference& bank : project.banks)
        out.write(BankReferenceRecord{texts.place(bank.name), bank.maxStreams});
    // The texts in the order they were placed.
    out.writeText(project.name);
    out.writeText(project.groupName);
    for (const CategoryDescription& category : project.categories)
        out.writeText(category.name);
    for (const EventDescription& event : project.events)
        out.writeText(event.name);
    // Parameter names form a separate run after all event names, because the whole event table was
    // written, and its names placed, before the first parameter.
    for (const EventDescription& event : project.events) {
        for (const ParameterDescription& p : event.parameters)
            out.writeText(p.name);
    }
    for (const BankReference& bank : project.banks)
        out.writeText(bank.name);
    return out.result();
}

PResult writeSoundBank(std::span<const WaveDescription> waves, PStreamWriter& stream)
{
    if (!isValid(waves))
        return Plinth::PE_INVALID_ARGUMENT;
    const SoundBankLayout layout = layOutSoundBank(waves);
    RecordWriter out(stream);
    out.write(BankHeader{kMagic, kVersion, kFileTypeSoundBank, layout.size});
    out.write(layout.header);
    uint32_t offset = 0;
    for (const WaveDescription& wave : waves) {
        // Samples are counted over all channels, so 96000 stereo samples are 48000 frames. The
        // offset counts from the start of the sample data, and a following wave would start at
        // 192000.
        out.write(WaveRecord{wave.sampleRate, wave.channels, uint32_t(wave.samples.size() / wave.channels), offset});
        offset += uint32_t(wave.samples.size() * sizeof(int16_t));
    }
    // Fills the gap between the table's end and the aligned sample data; a gap of 0 writes
    // nothing.
    out.pad(layout.header.sampleData - layout.header.waveTable - uint32_t(waves.size() * sizeof(WaveRecord)));
    // Written without gaps and in table order, as the offsets above assume.
    for (const WaveDescription& wave : waves)
        out.write(wave.samples.data(), uint32_t(wave.samples.size() * sizeof(int16_t)));
    return out.result();
}

PResult writeProject(const ProjectDescription& project, PByteArray& bytes)
{
    // The lambda picks the stream overload; the bare name writeProject is overloaded, so the
    // template could not deduce its type.
    return writeToBytes(project, bytes, measureProject,
                        [](const ProjectDescription& p, PStreamWriter& s) { return writeProject(p, s); });
}

PResult writeSoundBank(std::span<const WaveDescription> waves, PByteArray& bytes)
{
    return writeToBytes(waves, bytes, measureSoundBank,
                        [](std::span<const WaveDescription> w, PStreamWriter& s) { return writeSoundBank(w, s); });
}

} // namespace FMOD::BankFormat
