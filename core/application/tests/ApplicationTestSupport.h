#pragma once
// The application tests' process: the application's classes registered as configure registers them,
// then the engine started, as the Windows entry does; and a studio application with a product name.
#include <gtest/gtest.h>

#include "application/Application.h"
#include "engine/core/PEngine.h"

namespace Vornak::Application::Testing {

class TestApplication : public Application {
public:
    explicit TestApplication(const char* startLevel = nullptr, const char* loadingLevel = nullptr)
        : Application(nullptr, startLevel, loadingLevel)
    {
    }
    const char* getProductName() const override { return "TEST"; }
};

class StartedEngine : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            TestApplication application;
            ASSERT_EQ(application.configure(), Plinth::PE_OK);
        }
        ASSERT_EQ(Plinth::initialiseEngine(), Plinth::PE_OK);
    }
};

} // namespace Vornak::Application::Testing
