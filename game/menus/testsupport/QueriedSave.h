#pragma once
// A menu entity querying a save through a database thread, as the game runs a screen that reads
// the save: the save is a file in a folder of the test's own (a copy of a database, or a folder in
// its place that no database opens), a database thread is started on that folder, and a database
// component on the entity sends the entity's queries to it; the host hands the save to the
// screens. The thread stops with the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/sql/DatabaseThread.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"
#include "game/testsupport/DbTestSupport.h"

namespace Vornak::dov::Testing {

class QueriedSave final : public Game::DbDescriptor {
public:
    QueriedSave(MenuEntity& queried, MenuTestHost& host) : mQueried(queried), mPath(mFolder / "save.sqlite")
    {
        host.mSaveDatabase = this;
        EXPECT_EQ(mThread.start(mFolder.path().c_str()), Plinth::PE_OK);
        EXPECT_EQ(queried.entity().addComponent(mDatabase), Plinth::PE_OK);
        mDatabase.setDatabaseThread(&mThread);
    }
    ~QueriedSave() { EXPECT_EQ(mThread.stop(), Plinth::PE_OK); }
    QueriedSave(const QueriedSave&) = delete;
    QueriedSave& operator=(const QueriedSave&) = delete;

    const char* getDatabasePath() const override { return mPath.c_str(); }
    const std::string& path() const { return mPath; }

    // The database file copied in as the save.
    void copyFrom(const char* database) { std::filesystem::copy_file(database, mPath); }
    // A folder where the save should be: every statement on it fails.
    void makeUnreadable() { std::filesystem::create_directory(mPath); }

    // Every query of the entity answered, however many follow from the answers.
    void answerQueries()
    {
        Game::Testing::settle(mThread, [this] { return mQueried.simulation().getPendingWork() == 0; });
        EXPECT_EQ(mQueried.simulation().getPendingWork(), 0);
    }

private:
    MenuEntity& mQueried;
    Game::Testing::DatabaseFolder mFolder;
    std::string mPath;
    Game::DatabaseThread mThread;
    Game::DbComponent mDatabase;
};

} // namespace Vornak::dov::Testing
