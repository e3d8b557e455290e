#pragma once

// Reading written workbooks back in tests: the entries through the code
// base's ZIP reader, and a summary through Python's zipfile and openpyxl as
// readers independent of ours.

#include "project_io/project_zip_archive.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <limits>
#include <map>
#include <optional>

namespace veltrion::testing_support {

inline std::map<QString, QByteArray> xlsxEntries(const QByteArray& bytes) {
    const ProjectZipArchive archive(bytes);
    std::map<QString, QByteArray> entries;
    for (std::size_t i = 0; i < archive.entries().size(); ++i)
        entries[archive.entries()[i].name] =
            archive.readContent(i, std::numeric_limits<std::uint64_t>::max()).value_or(QByteArray());
    return entries;
}

// Runs the Python script on the workbook bytes; nothing when Python or the
// module the script needs is missing (the script exits with 77 then).
inline std::optional<QString> runPythonReader(const QByteArray& workbook, const QString& script) {
    QTemporaryDir dir;
    if (!dir.isValid()) return std::nullopt;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(workbook) != workbook.size()) return std::nullopt;
    file.close();
    // The first interpreter that has what the script needs: the one on the
    // path, else the system's own (Debian's packages install there).
    QProcess python;
    bool found = false;
    for (const QString& program : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        python.start(program, {QStringLiteral("-c"), script, path});
        if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit) continue;
        if (python.exitCode() != 77) {
            found = true;
            break;
        }
    }
    if (!found) return std::nullopt;
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    if (python.exitCode() != 0) return QStringLiteral("ERROR ") + QString::fromUtf8(python.readAllStandardError());
    return out;
}

}  // namespace veltrion::testing_support
