/*
 * Gives tests whole-file reads and writes, a snapshot of a directory as a map from relative path
 * to content, and a recursive copy. The snapshot gets its contents through ReadFile, so a file
 * that can't be opened shows up in it as empty.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed assertion leaves this helper only; the calling test goes on unless it checks for
    // the fatal failure itself.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file below `root` by relative path, hidden ones too, links not
// followed; a file named `leaveOut` (the publish record) is no part of it.
inline QMap<QString, QByteArray> Tree(const QString& root, const QString& leaveOut = {})
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != leaveOut)
            files.insert(QDir(root).relativeFilePath(path), ReadFile(path));
    }
    return files;
}

inline bool CopyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& item :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + item.fileName();
        // QFile::copy does not overwrite, so a file already in place fails the copy; what was
        // copied before stays.
        if (item.isDir() ? !CopyTree(item.filePath(), target)
                         : !QFile::copy(item.filePath(), target))
            return false;
    }
    return true;
}
