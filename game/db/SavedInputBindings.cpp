/*
 * Turns the keyboard and mouse-button sources of an input map into rows and save statements, and
 * builds a map from such rows again. Saving walks the map, copies each source it can describe into
 * a row and places the inserts behind a delete. Loading starts from a new default map, strips the
 * named actions and then adds one source per row.
 */
#include "game/db/SavedInputBindings.h"

#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"

namespace Vornak::dov::db {

using namespace Plinth::PInputs;

namespace {

// A missing semantic gives a null name, so a key source with only one of its two keys set can
// still be described.
const char* nameOf(const Plinth::PNamedSemanticBase* value) { return value ? value->getName() : nullptr; }

// False for sources that are not saved.
bool describeSource(const PInputSource& source, InputMappingRow& row)
{
    // The kind decides which cast is valid. A mouse button has no second half, so its row's
    // negative name stays as constructed.
    switch (source.getKind()) {
    case PInputSourceKind::Key: {
        const auto& key = static_cast<const PInputSourceKey&>(source);
        row.mPositiveName.set(nameOf(key.m_positiveKeySemantic));
        row.mNegativeName.set(nameOf(key.m_negativeKeySemantic));
        break;
    }
    case PInputSourceKind::MouseButton:
        row.mPositiveName.set(nameOf(static_cast<const PInputSourceMouseButton&>(source).m_mouseButtonSemantic));
        break;
    default:
        return false;
    }
    // The kind is stored by class name, the text that loading later hands to addSavedSource as the
    // input type.
    row.mInputType.set(getInputSourceClassName(source.getKind()));
    row.mInverted = source.m_invert;
    row.mScale = source.m_scale;
    return true;
}

} // namespace

std::vector<InputMappingRow> collectInputMappings(const PInputMap& map)
{
    std::vector<InputMappingRow> rows;
    for (uint32_t actionIndex = 0; actionIndex < map.getActionCount(); ++actionIndex) {
        const PInputAction* action = map.getInputAction(actionIndex);
        for (uint32_t sourceIndex = 0; action && sourceIndex < action->getInputCount(); ++sourceIndex) {
            const PInputSource* source = action->getSource(sourceIndex);
            InputMappingRow row;
            if (source && describeSource(*source, row)) {
                row.mActionName.set(action->getName());
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

std::vector<Game::DbQuery> buildInputMapSave(const PInputMap& map)
{
    std::vector<Game::DbQuery> queries;
    // The delete comes first even when no row follows, so saving a map without such sources
    // empties the table.
    queries.emplace_back(kDeleteInputMappings);
    for (const InputMappingRow& row : collectInputMappings(map))
        queries.push_back(buildInputMappingInsert(row));
    return queries;
}

PInputMapReference createInputMapFromSavedRows(const std::vector<InputMappingRow>& rows)
{
    PInputMapReference map = PInputMap::createDefault();
    if (!map)
        return map;
    // Every named action loses its keyboard and mouse sources before any saved one comes in, so
    // that several rows of one action all stay.
    for (const InputMappingRow& row : rows)
        map->removeKeyboardAndMouseSources(row.mActionName.getText());
    for (const InputMappingRow& row : rows) {
        const Plinth::PResult result =
            map->addSavedSource(row.mActionName.getText(), row.mInputType.getText(), row.mPositiveName.getText(),
                                row.mNegativeName.getText(), row.mInverted, row.mScale);
        // Only running out of memory gives up the whole map; after any other result the loop goes
        // on with the next row.
        if (result == Plinth::PE_OUT_OF_MEMORY)
            return {};
    }
    return map;
}

} // namespace Vornak::dov::db
