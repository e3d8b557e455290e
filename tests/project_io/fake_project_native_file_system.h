#pragma once

#include "project_io/safe_project_file_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>

namespace veltrion::testing_support {

// An in-memory file system that fails the operations it is told to fail and
// logs every operation it is asked for ("rename a -> b").
class FakeProjectNativeFileSystem final : public ProjectNativeFileSystem {
public:
    std::map<QString, QByteArray> files;
    QStringList log;
    // Operations that fail, written as in the log without the target of a
    // rename or link ("rename /p/a.tmp", "writeAndFlush /p/a.tmp").
    std::set<QString> failing;
    // A failing rename first removes the file at its target, as a replace
    // that breaks off half-way does on some platforms.
    bool failedRenameLosesTarget = false;
    // Symbolic links: the path of a link and the path it names.
    std::map<QString, QString> links;
    // Existing files whose permissions forbid writing them.
    std::set<QString> readOnly;
    // The longest file name (after the last "/" or "\") a folder accepts.
    qsizetype maxFileNameLength = 255;
    // The file whose permissions each written file took, by written path.
    std::map<QString, QString> permissionsTakenFrom;

    bool exists(const QString& path) override {
        log += QStringLiteral("exists ") + path;
        return files.count(path) != 0;
    }

    QString resolveLinks(const QString& path) override {
        log += QStringLiteral("resolveLinks ") + path;
        QString current = path;
        for (auto link = links.find(current); link != links.end(); link = links.find(current))
            current = link->second;
        return current;
    }

    bool isWritable(const QString& path) override {
        log += QStringLiteral("isWritable ") + path;
        return readOnly.count(path) == 0;
    }

    bool fileNameFits(const QString& path) override {
        const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
        return path.size() - nameStart <= maxFileNameLength;
    }

    void flushFolder(const QString& path) override {
        log += QStringLiteral("flushFolder ") + path;
        if (fails(QStringLiteral("flushFolder "), path))
            throw NativeFileSystemError(QStringLiteral("flushFolder"), path);
    }

    void rename(const QString& from, const QString& to) override {
        log += QStringLiteral("rename ") + from + QStringLiteral(" -> ") + to;
        if (fails(QStringLiteral("rename "), from)) {
            if (failedRenameLosesTarget) files.erase(to);
            throw NativeFileSystemError(QStringLiteral("rename"), from);
        }
        if (!files.count(from)) throw NativeFileSystemError(QStringLiteral("rename: missing"), from);
        files[to] = files[from];
        files.erase(from);
    }

    void writeAndFlush(const QString& path, const QByteArray& bytes, const QString& permissionsOf) override {
        log += QStringLiteral("writeAndFlush ") + path;
        permissionsTakenFrom[path] = permissionsOf;
        if (fails(QStringLiteral("writeAndFlush "), path)) {
            files[path] = bytes.left(1);  // a partly written file
            throw NativeFileSystemError(QStringLiteral("writeAndFlush"), path);
        }
        files[path] = bytes;
    }

    void linkOrCopy(const QString& from, const QString& to) override {
        log += QStringLiteral("linkOrCopy ") + from + QStringLiteral(" -> ") + to;
        if (files.count(to)) throw NativeFileSystemError(QStringLiteral("linkOrCopy: exists"), to);
        if (fails(QStringLiteral("linkOrCopy "), from)) {
            files[to] = QByteArray();  // a partly made copy
            throw NativeFileSystemError(QStringLiteral("linkOrCopy"), from);
        }
        files[to] = files.at(from);
    }

    void deleteIfExists(const QString& path) override {
        log += QStringLiteral("deleteIfExists ") + path;
        if (fails(QStringLiteral("deleteIfExists "), path))
            throw NativeFileSystemError(QStringLiteral("deleteIfExists"), path);
        files.erase(path);
    }

private:
    bool fails(const QString& operation, const QString& path) const {
        return failing.count(operation + path) != 0;
    }
};

}  // namespace veltrion::testing_support
