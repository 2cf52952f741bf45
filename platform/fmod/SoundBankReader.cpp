/*
 * Parses project banks and the wave tables of sound banks into plain structures. BankView does the
 * bounds checks and copies records out. readProject first copies every table, then resolves texts,
 * curves and index ranges, so that each EventData owns its layers and parameters. For a sound
 * bank, measureWaveTable tells how many leading bytes hold the headers and table, and
 * readWaveTable parses those without touching the samples. When a reader returns false its output
 * may be partly filled and must be dropped.
 */
#include "platform/fmod/SoundBankReader_local.h"

#include <cmath>
#include <cstring>

namespace FMOD::BankFormat {

namespace {

// A view of the bank that answers only what lies inside it.
class BankView {
public:
    // Borrows the bytes, which must outlive the view. The pointer may be null as long as nothing
    // but fits() is asked.
    BankView(const uint8_t* bytes, uint32_t size) : m_bytes(bytes), m_size(size) {}

    // `count` records of `Record` at `offset`, copied out; false when they do not fit.
    template <class Record>
    bool records(uint32_t offset, uint32_t count, Memory::Vector<Record>& out) const
    {
        // The product is taken in 64 bits: 0x20000000 curve points of 8 bytes would wrap to 0 in
        // 32 bits and pass the check.
        if (!fits(offset, uint64_t(count) * sizeof(Record)))
            return false;
        out.resize(count);
        // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
        if (count)
            memcpy(out.data(), m_bytes + offset, size_t(count) * sizeof(Record));
        return true;
    }
    template <class Record>
    bool record(uint32_t offset, Record& out) const
    {
        if (!fits(offset, sizeof(Record)))
            return false;
        // Copied rather than cast, as the offset need not be aligned for the record.
        memcpy(&out, m_bytes + offset, sizeof(Record));
        return true;
    }
    // Testing the offset first keeps the subtraction from wrapping. In a bank of 100 bytes, 4
    // bytes at 96 fit and 5 do not; 0 bytes at 100 fit, so an empty table may sit at the very end.
    bool fits(uint64_t offset, uint64_t byteCount) const { return offset <= m_size && byteCount <= m_size - offset; }

private:
    const uint8_t* m_bytes;
    uint32_t m_size;
};

// The stored size must equal the given one exactly, so a cut-off bank and one with extra bytes at
// the end are both refused.
bool readHeader(const BankView& view, uint32_t size, uint32_t fileType)
{
    BankHeader header;
    return view.record(0, header) && header.magic == kMagic && header.version == kVersion &&
           header.fileType == fileType && header.byteSize == size;
}

// Texts are NUL-terminated inside the text block.
bool readText(const uint8_t* bytes, uint32_t textBlock, uint32_t textSize, uint32_t offset, Memory::String& text)
{
    // The caller must already have checked that the text block lies inside the bank. This test
    // also covers an empty block and keeps textSize - offset above zero.
    if (offset >= textSize)
        return false;
    const char* start = reinterpret_cast<const char*>(bytes + textBlock + offset);
    // The search stops at the end of the block, so a last text without its NUL is refused instead
    // of running on into other data.
    const void* end = memchr(start, 0, textSize - offset);
    if (!end)
        return false;
    text.assign(start, static_cast<const char*>(end));
    return true;
}

bool finite(float value) { return std::isfinite(value); }

bool readCurve(const Memory::Vector<CurvePoint>& points, uint32_t first, uint32_t count, Curve& curve)
{
    // With 10 points, first 8 and count 3 fail because 3 > 2, while first 10 with count 0 gives an
    // empty curve.
    if (first > points.size() || count > points.size() - first)
        return false;
    curve.points.assign(points.begin() + first, points.begin() + first + count);
    for (uint32_t i = 0; i < count; ++i) {
        // factorAt relies on this order. Equal neighbouring values are let through and make a jump
        // in the curve; a factor of 0 is allowed too.
        if (!finite(curve.points[i].value) || !finite(curve.points[i].factor) || curve.points[i].factor < 0.0f ||
            (i > 0 && curve.points[i].value < curve.points[i - 1].value))
            return false;
    }
    return true;
}

} // namespace

// Finds the first point at or above the value and interpolates from the point before it. With
// points (0, 0.5) and (10, 1), a value of 4 gives 0.5 + 0.5 * 4 / 10 = 0.7, -3 gives 0.5 and 25
// gives 1.
float Curve::factorAt(float value) const
{
    if (points.empty())
        return 1.0f;
    if (value <= points.front().value)
        return points.front().factor;
    for (size_t i = 1; i < points.size(); ++i) {
        // At a jump the earlier point wins: with (0, 1), (5, 1), (5, 0), a value of 5 gives 1 and
        // anything above it gives 0.
        if (value <= points[i].value) {
            const CurvePoint& a = points[i - 1];
            const CurvePoint& b = points[i];
            const float span = b.value - a.value;
            return span > 0.0f ? a.factor + (b.factor - a.factor) * (value - a.value) / span : b.factor;
        }
    }
    return points.back().factor;
}

bool readProject(const uint8_t* bytes, uint32_t size, ProjectData& project)
{
    const BankView view(bytes, size);
    ProjectHeader header;
    // The text block is checked once here; readText depends on that for each text it reads.
    if (!readHeader(view, size, kFileTypeProject) || !view.record(sizeof(BankHeader), header) ||
        !view.fits(header.textBlock, header.textSize))
        return false;
    Memory::Vector<CategoryRecord> categories;
    Memory::Vector<EventRecord> events;
    Memory::Vector<LayerRecord> layers;
    Memory::Vector<ParameterRecord> parameters;
    Memory::Vector<CurvePoint> points;
    Memory::Vector<BankReferenceRecord> banks;
    if (!view.records(header.categoryTable, header.categoryCount, categories) ||
        !view.records(header.eventTable, header.eventCount, events) ||
        !view.records(header.layerTable, header.layerCount, layers) ||
        !view.records(header.parameterTable, header.parameterCount, parameters) ||
        !view.records(header.pointTable, header.pointCount, points) ||
        !view.records(header.bankTable, header.bankCount, banks))
        return false;
    auto text = [&](uint32_t offset, Memory::String& out) {
        return readText(bytes, header.textBlock, header.textSize, offset, out);
    };
    if (!text(header.nameOffset, project.name) || !text(header.groupNameOffset, project.groupName))
        return false;
    project.categories.resize(categories.size());
    for (size_t i = 0; i < categories.size(); ++i) {
        if (!text(categories[i].nameOffset, project.categories[i].name) || !finite(categories[i].volume))
            return false;
        project.categories[i].volume = categories[i].volume;
    }
    project.banks.resize(banks.size());
    for (size_t i = 0; i < banks.size(); ++i) {
        if (!text(banks[i].nameOffset, project.banks[i].name))
            return false;
        project.banks[i].maxStreams = banks[i].maxStreams;
    }
    project.events.resize(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const EventRecord& record = events[i];
        EventData& event = project.events[i];
        // The finite tests matter beside the range tests, since a NaN compares false and would
        // slip past checks such as pitch <= 0. The layer and parameter ranges are checked in the
        // same subtracting form as in readCurve, so a large count cannot wrap around.
        if (!text(record.nameOffset, event.name) || record.category >= categories.size() ||
            (record.mode != FMOD_2D && record.mode != FMOD_3D) || record.playbacks == 0 ||
            record.stealMode > uint32_t(StealMode::Fail) || record.loop > 1 || !finite(record.volume) ||
            !finite(record.pitch) || record.pitch <= 0.0f || !finite(record.minDistance) ||
            !finite(record.maxDistance) || record.minDistance <= 0.0f || record.maxDistance < record.minDistance ||
            !finite(record.fadeOut_s) || record.fadeOut_s < 0.0f || record.firstLayer > layers.size() ||
            record.layerCount > layers.size() - record.firstLayer || record.firstParameter > parameters.size() ||
            record.parameterCount > parameters.size() - record.firstParameter)
            return false;
        event.category = record.category;
        event.mode = record.mode;
        event.volume = record.volume;
        event.pitch = record.pitch;
        event.minDistance = record.minDistance;
        event.maxDistance = record.maxDistance;
        event.playbacks = record.playbacks;
        event.stealMode = StealMode(record.stealMode);
        event.loop = record.loop != 0;
        event.fadeOut_s = record.fadeOut_s;
        event.parameters.resize(record.parameterCount);
        for (uint32_t p = 0; p < record.parameterCount; ++p) {
            // The event's range was checked above, so this index stays inside the table.
            const ParameterRecord& source = parameters[record.firstParameter + p];
            Parameter& parameter = event.parameters[p];
            if (!text(source.nameOffset, parameter.name) || !finite(source.minimum) || !finite(source.maximum) ||
                source.maximum < source.minimum ||
                !readCurve(points, source.firstVolumePoint, source.volumePointCount, parameter.volumeCurve) ||
                !readCurve(points, source.firstPitchPoint, source.pitchPointCount, parameter.pitchCurve))
                return false;
            parameter.minimum = source.minimum;
            parameter.maximum = source.maximum;
        }
        event.layers.resize(record.layerCount);
        for (uint32_t l = 0; l < record.layerCount; ++l) {
            const LayerRecord& source = layers[record.firstLayer + l];
            // The bank index counts over the whole project, but the variant parameter counts
            // within this event, hence the comparison with record.parameterCount. The wave index
            // is passed on as stored, because a project does not hold the banks' wave counts.
            if (source.bank >= banks.size() ||
                (source.variantParameter != kNoVariant && source.variantParameter >= record.parameterCount))
                return false;
            event.layers[l] = {source.bank, source.wave, source.variantParameter, source.variantLow,
                               source.variantHigh};
        }
    }
    return true;
}

// Needs just the two headers, 32 bytes, even when the table reaches further; the table's end is
// held against the size the bank declares, not against `size`. Two waves at offset 32 give 32 + 2
// * 16 = 64. A valid table ends at 32 or later, so 0 can stand for failure, and then *bankSize is
// left alone.
uint32_t measureWaveTable(const uint8_t* headerBytes, uint32_t size, uint32_t* bankSize)
{
    const BankView view(headerBytes, size);
    BankHeader bank;
    WaveBankHeader header;
    if (!view.record(0, bank) || bank.magic != kMagic || bank.version != kVersion ||
        bank.fileType != kFileTypeSoundBank || !view.record(sizeof(BankHeader), header))
        return 0;
    const uint64_t end = uint64_t(header.waveTable) + uint64_t(header.waveCount) * sizeof(WaveRecord);
    if (header.waveTable < sizeof(BankHeader) + sizeof(WaveBankHeader) || end > bank.byteSize)
        return 0;
    *bankSize = bank.byteSize;
    // The cast loses nothing, as end is at most the 32-bit byteSize.
    return uint32_t(end);
}

bool readWaveTable(const uint8_t* bytes, uint32_t size, uint32_t bankSize, Memory::Vector<Wave>& waves)
{
    uint32_t declaredSize = 0;
    const uint32_t tableEnd = measureWaveTable(bytes, size, &declaredSize);
    // `size` may cover just the front of a streamed bank, so the table must end within it, while
    // the declared size is compared with the whole bank's.
    if (!tableEnd || tableEnd > size || declaredSize != bankSize)
        return false;
    const BankView view(bytes, size);
    WaveBankHeader header;
    Memory::Vector<WaveRecord> records;
    // These results need no test: measureWaveTable has read the same header, and the table was
    // just found to end within `size`.
    view.record(sizeof(BankHeader), header);
    view.records(header.waveTable, header.waveCount, records);
    // The samples may lie beyond the bytes at hand, so this view has no bytes and serves for range
    // checks against the full size.
    const BankView whole(nullptr, bankSize);
    if (header.sampleData % kSampleDataAlignment != 0 || !whole.fits(header.sampleData, header.sampleDataSize))
        return false;
    waves.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const WaveRecord& record = records[i];
        // Two bytes per sample: 48000 stereo frames need 192000 bytes. The channel count is not
        // checked yet, but a product that wraps needs a count that is refused below anyway.
        const uint64_t bytesNeeded = uint64_t(record.frameCount) * record.channels * 2;
        // Offsets must be even because samples are 16 bits wide, and a wave without frames is
        // refused.
        if (record.sampleRate == 0 || record.sampleRate > 192000 || record.channels < 1 || record.channels > 2 ||
            record.frameCount == 0 || record.byteOffset % 2 != 0 || record.byteOffset > header.sampleDataSize ||
            bytesNeeded > header.sampleDataSize - record.byteOffset)
            return false;
        // The offset changes its base here, from the sample data to the bank: with sample data at
        // 64, a stored 100 becomes 164. Both parts were checked against the bank, so the sum
        // cannot overflow.
        waves[i] = {record.sampleRate, record.channels, record.frameCount, header.sampleData + record.byteOffset};
    }
    return true;
}

} // namespace FMOD::BankFormat
