#include "tests/simulator/server/ServerFixture.h"

#include "simulator/core/ProjectFile.h"

std::string CServerTest::WriteProject()
{
    const std::string data = m_dir.filePath(QStringLiteral("image.bin")).toStdString();
    QFile file(QString::fromStdString(data));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02\x03\x04programming data");
    file.close();

    CProject project;
    project.m_strChip = "W25Q64";
    project.m_strAdapter = "SOP8";
    project.m_dataFiles.push_back({data, 0});
    project.m_nFuncMode = 3;
    project.m_nTaskCount = 10;
    project.m_properties = {{"ICManu", "Winbond"}, {"Type", "SPI NOR"}, {"Package", "SOP8"}};
    std::string error;
    project.m_nChecksum = CProjectFile::DataChecksum(project.m_dataFiles, &error).value_or(0);
    const std::string path = m_dir.filePath(QStringLiteral("demo.vzp")).toStdString();
    EXPECT_TRUE(CProjectFile::Write(path, project, &error)) << error;
    return path;
}
