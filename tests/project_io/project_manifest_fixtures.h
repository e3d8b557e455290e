#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace veltrion::testing_support {

// The text of a sample manifest in tests/project_io/fixtures.
inline QString projectManifestFixture(const QString& fileName) {
    QFile file(QStringLiteral(VELTRION_PROJECT_IO_FIXTURES_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open fixture " << fileName.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace veltrion::testing_support
