#pragma once

#include "tests/support/doubles/MesLibraryFile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// A server folder of its own: the simulator's library beside a fast scenario in
// which a quarter of the devices fail, and a data file of 4096 bytes.
class CSimServerFolder
{
public:
    CSimServerFolder()
    {
        EXPECT_TRUE(QFile::copy(MesLibraryIn(SimLibraryFolder(SIM_SERVER_DIR)),
                                MesLibraryIn(m_dir.path())));
        WriteFile("orvanta-sim.json", R"({"CycleTimeMs": 5, "FailRate": 0.25, "Seed": 3})");
        WriteFile("data.bin", std::string(4096, '\x5A'));
    }

    void WriteFile(const QString& name, const std::string& bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    std::string Folder() const { return m_dir.path().toStdString(); }
    std::string Path(const QString& name) const { return m_dir.filePath(name).toStdString(); }
    QString Dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Where a production run takes its counts from.
struct CountSource
{
    const char* name;
    bool statusJson;
    bool callback;
};

inline auto CountSources()
{
    return testing::Values(CountSource{"PlainStatus", false, false},
                           CountSource{"JsonStatus", true, false},
                           CountSource{"Callback", false, true});
}

inline std::string CountSourceName(const testing::TestParamInfo<CountSource>& info)
{
    return info.param.name;
}
