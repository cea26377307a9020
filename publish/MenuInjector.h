#pragma once

#include "publish/PageCharset.h"

#include <QByteArray>
#include <QList>
#include <QString>

class CHtmlPage;

// What a host puts into a page for one menu: the block at the end of the head
// (the stylesheet), the block right after the body's start tag (the markup)
// and the block at the end of the body (the scripts). Each is a list of
// texts with the language each is written in, so that a character the page's
// set lacks is escaped the way that language reads it. Line ends may be
// written "\r\n"; they become the page's own.
struct CMenuInsertion
{
    struct Part
    {
        QString text;
        CPageCharset::Escape language = CPageCharset::Escape::Markup;
    };
    QList<Part> head;
    QList<Part> bodyStart;
    QList<Part> bodyEnd;
};

// Puts a menu's blocks into a page, framed by comment markers that name the
// menu's id, and replaces the blocks an earlier run put there: the page
// without this menu's blocks is exactly the page before the first run, so
// publishing again gives the same bytes. Every byte outside the blocks is
// kept.
class CMenuInjector
{
public:
    explicit CMenuInjector(QString id);

    // False with the reason when the page cannot take a menu (it has no body).
    // `parsed`, when given, is the page already read from these bytes.
    bool Inject(const QByteArray& page, const CMenuInsertion& insertion, QByteArray& out,
                QString* reason, const CHtmlPage* parsed = nullptr) const;

private:
    QByteArray Block(const QString& kind, const QList<CMenuInsertion::Part>& parts,
                     const CPageCharset& charset, const QString& lineEnd) const;

    QString id;
};
