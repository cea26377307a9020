/*
 * Gives each test its own temporary folder with a two-page site, a path for the output and a new
 * menu object. Tests change the site with Write or the object directly, then call Publish with a
 * Request and look at the result with Read. Request copies the path in out, so a test that wants
 * another folder sets out first.
 */
#pragma once

// A small site in a temporary folder and the module's object, driven in
// process through the interface as the publisher drives it.
#include "module/MenuExtension.h"
#include "publish/Publisher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class PublishFixture : public testing::Test
{
public:
    // A test may call this again to get the three site files and a new object back; dir stays the
    // same folder. Tests edit the intro page by matching its heading text exactly.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        site = dir.filePath(QStringLiteral("site"));
        Write(QStringLiteral("site/index.html"),
              "<!DOCTYPE html>\n<html><head><title>Home</title></head>\n<body>\n<p id=top>x</p>\n"
              "</body></html>\n");
        Write(QStringLiteral("site/docs/intro.html"),
              "<html><head><title>Intro</title></head><body><h1 id=start>I</h1></body></html>");
        Write(QStringLiteral("site/docs/notes.txt"), "notes");
        out = dir.filePath(QStringLiteral("out"));
        object = std::make_unique<CMenuExtension>();
    }

    // The path is relative to dir, while Read takes a full one. A failed ASSERT leaves only this
    // helper, not the calling test.
    void Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A missing file reads as empty, the same as a file without content.
    QByteArray Read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An empty siteDir asks for the single page, any other for a whole site.
    CPublishRequest Request(const QString& siteDir = QString()) const
    {
        CPublishRequest request;
        request.outDir = out;
        request.siteDir = siteDir;
        request.jQuerySource =
            QStringLiteral(ORVALLE_BINARY_DIR "/share/orvalle/jquery-1.12.4.min.js");
        request.enhancement = {{QStringLiteral("orvalle-menu.js"), "// enhancement"},
                               {QStringLiteral("orvalle-menu.css"), "/* enhancement */"}};
        return request;
    }

    int Publish(const CPublishRequest& request, CPublishReport* report = nullptr)
    {
        CPublisher publisher(*object, request);
        const int status = publisher.Run();
        if (report)
            *report = publisher.Report();
        return status;
    }

    QTemporaryDir dir;
    QString site;
    QString out;
    std::unique_ptr<CMenuExtension> object;
};
