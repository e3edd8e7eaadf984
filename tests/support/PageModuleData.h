// A test whose cases read the built page module's resources: the module
// beside the test, mapped as a data file for each case.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "Staging.h"

namespace uitest {

class PageModuleData : public testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibraryExW(Artifact(L"Norvakarpfw.dll").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(m_module) << "Norvakarpfw.dll not found beside the test";
    }
    void TearDown() override
    {
        if (m_module) FreeLibrary(m_module);
    }

    HMODULE m_module = nullptr;
};

}  // namespace uitest
