#pragma once
// A named logical control ("NAVPROC", "CONTACT_SWING") with the sources that drive it. The action
// owns its sources; its value in a frame is that of its strongest source (the input mapper's).
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {

class PClassDescriptor;

namespace PInputs {

class PInputSource;

class PInputAction : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PInputAction);

    // Copies the name; a null name stays null.
    explicit PInputAction(const char* name = nullptr);
    PInputAction(const PInputAction&) = delete;
    // Copies the name and clones the sources, so that no source is owned twice. A copy that
    // memory cannot hold leaves this action empty.
    PInputAction& operator=(const PInputAction& other);
    // Deletes the sources in order; sources of borrowed storage belong to its lender.
    virtual ~PInputAction();

    const char* getName() const { return m_name.getText(); }
    uint32_t getInputCount() const { return m_inputSources.getCount(); }
    PInputSource* getSource(uint32_t index) const;

    // Script methods. Native callers get null for an index past the sources; scripts get an error
    // naming the index (and, for the type, naming an empty slot).
    PBase* getInputAt(uint32_t index) const;
    const PClassDescriptor* getInputType(uint32_t index) const;

    // Appends a clone of the source; PE_OUT_OF_MEMORY adds nothing.
    PResult addInputSource(const PInputSource& source);
    // Takes ownership of the source (null adds nothing); PE_OUT_OF_MEMORY leaves it with the caller.
    PResult adoptInputSource(PInputSource* source);
    // Deletes one source and closes the gap; an index past the sources does nothing.
    void removeInputSource(uint32_t index);
    // Normalises every source in place, in order.
    void normaliseInputSources();

    static void reflectRegister();

    PString m_name;
    PArray<PInputSource*, 4> m_inputSources;

private:
    void deleteSources();
};

// Normalising one source: resolved, and replaced by a blank source of its m_typeSemantic's kind
// when that differs from its class (the old source is deleted). Answers the source to keep; a
// replacement that memory cannot hold keeps the old source.
PInputSource* normaliseInputSource(PInputSource* source);

} // namespace PInputs

} // namespace Plinth
