#pragma once

#include "publish/PageCharset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// The result of putting a menu into one page.
struct CInjection
{
    enum class Outcome
    {
        Injected,
        NoBody,  // a frameset: the page cannot carry a menu by its kind
        Refused, // the host cannot change the page safely; it stays as it is
    };
    Outcome outcome = Outcome::Refused;
    QByteArray page;      // the page with the menu; empty unless injected
    QString reason;       // why not, for people
    QStringList warnings; // what keeps the menu from working on the page
};

// Puts a menu's blocks into a page, framed by comment markers that name the
// menu's id, and replaces the blocks an earlier run put there: the page
// without this menu's blocks is exactly the page before the first run, so
// publishing again gives the same bytes. Every byte outside the blocks is
// kept. A page whose markers do not pair up, or that would not give its own
// bytes back once the new blocks are taken out again, is refused. The
// injector holds nothing but the id, so pages may be done side by side.
class CMenuInjector
{
public:
    explicit CMenuInjector(QString id);

    // `parsed`, when given, is the page already read from these bytes: a page
    // that a publish leaves as it is is then not parsed again, and one that
    // changes is parsed once more, to check it.
    CInjection Put(const QByteArray& page, const CMenuInsertion& insertion,
                   const CHtmlPage* parsed = nullptr) const;

    // Put() for callers that need only the bytes: false with the reason when
    // the page takes no menu.
    bool Inject(const QByteArray& page, const CMenuInsertion& insertion, QByteArray& out,
                QString* reason, const CHtmlPage* parsed = nullptr) const;

private:
    QByteArray Block(const QString& kind, const QList<CMenuInsertion::Part>& parts,
                     const CPageCharset& charset, const QString& lineEnd) const;

    QString id;
};
