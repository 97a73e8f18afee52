#pragma once

#include "FileTestSupport.h"
#include "core/file/FileUtils.h"
#include "core/ini/INI.h"

#include <QDir>

#include <cstdlib>

namespace initest {

// Every test starts without stores: the application-data folder of the test's home is emptied.
class IniTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        filetest::FileTest::SetUp();
        mHomePath = FileUtils::homePath();
        ASSERT_TRUE(QDir(QString::fromStdString(dataPath(""))).removeRecursively());
        INI::initPaths();
        resetFirstRunState();
    }

    // What a new process starts with: no first-run file read.
    static void resetFirstRunState()
    {
        INI::bFirstINI = 0;
        INI::bBrandCheck[0] = INI::bBrandCheck[1] = INI::bBrandCheck[2] = 0;
    }

    std::string dataPath(const std::string& name) const
    {
        return mHomePath + "/Library/Application Support/Vantello/" + name;
    }
    // A fixture file, with @HOME@ standing for the test's home folder.
    std::string fixture(const std::string& name) const
    {
        std::string text = testsupport::readFile(std::string(std::getenv("VTL_FIXTURES")) + "/ini/" + name);
        const std::string marker = "@HOME@";
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
            text.replace(at, marker.size(), mHomePath);
        return text;
    }

    std::string mHomePath;
};

} // namespace initest
