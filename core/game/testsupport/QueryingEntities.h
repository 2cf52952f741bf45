#pragma once
// Entities that query the database as game objects do: each has a SimulationComponent hosting a
// QueryingLogic and a DbComponent on a shared database thread. Logics log their hooks and every
// answer they get, "entity:what", in one log across all entities.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/PendingDispatchQueue.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "game/sql/DbComponent.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::Game::Testing {

inline CallLog gQueryLog;
inline std::map<const SimulationComponent*, std::string> gEntityNames;

class QueryingLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(QueryingLogic);

    // Logs the result code and the answer's cells, "|" between cells and "/" between rows.
    void onAnswer(const DbQueryResult* result)
    {
        std::string text = name() + ":" + std::to_string(result->mResult);
        for (uint32_t row = 0; row < result->getRowCount(); ++row) {
            text += row == 0 ? " " : "/";
            for (uint32_t column = 0; column < result->mColumnNames.getCount(); ++column) {
                const DbValue& cell = result->getValueAt(row, int32_t(column));
                text += column == 0 ? "" : "|";
                text += cell.getType() == DbValue::kText ? cell.getText() : std::to_string(cell.getInt64());
            }
        }
        gQueryLog.push_back(text);
    }
    void initialise() override { gQueryLog.push_back(name() + ":initialise"); }
    void postUpdate() override { gQueryLog.push_back(name() + ":postUpdate"); }

private:
    std::string name() const
    {
        const auto named = gEntityNames.find(getOwner());
        return named == gEntityNames.end() ? "?" : named->second;
    }
};

inline Plinth::PCompiledClassDescriptor<QueryingLogic, SimulationLogic> gQueryingLogicClass("QueryingLogic");
inline Plinth::PClassDescriptor& getStaticClassDescriptor(Plinth::PClassTag<QueryingLogic>)
{
    return gQueryingLogicClass;
}

struct QueryingEntity {
    QueryingLogic& logic() const { return *static_cast<QueryingLogic*>(simulation.getLogic()); }

    Plinth::PEntity entity;
    SimulationComponent simulation;
    DbComponent database;
};

class QueryingEntitiesTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<DbComponent>(),
                           &Plinth::getClassDescriptorFor<QueryingLogic>()});
        gQueryLog.clear();
        gEntityNames.clear();
    }
    void TearDown() override
    {
        gEntityNames.clear();
        FrameworkTest::TearDown();
    }

    // An entity as the world wires it: components added, logic attached, resources loaded.
    QueryingEntity& makeEntity(const std::string& name, DatabaseThread& thread,
                               const char* logicClass = "QueryingLogic")
    {
        QueryingEntity& made = mEntities.emplace_back();
        gEntityNames[&made.simulation] = name;
        made.simulation.mLogicClassDescName.set(logicClass);
        EXPECT_EQ(made.entity.addComponent(made.simulation), Plinth::PE_OK);
        EXPECT_EQ(made.entity.addComponent(made.database), Plinth::PE_OK);
        made.database.setDatabaseThread(&thread);
        made.simulation.attachLogic(mCluster, &mQueue);
        return made;
    }

    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    std::deque<QueryingEntity> mEntities;
};

} // namespace Vornak::Game::Testing
