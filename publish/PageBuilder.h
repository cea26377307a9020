#pragma once

#include "publish/MenuInjector.h"
#include "publish/PublishRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class CTessalyExtension;

// What a menu puts on one page, placeholders replaced, addresses relative to
// the page. Every text of the module a page carries is here, so both a
// generated page and a page of a site get all of them.
struct CPageBlocks
{
    // <script src> tags of the files the menu names; only when plain; with
    // the enhancement, it loads jQuery itself (or stands in for it).
    QStringList scripts;
    QString stylesheet; // the base rules, then the breakpoints' media queries
    QString headerHtml;
    // The page enhancement's stylesheet link and jQuery preload; empty when plain.
    QString enhancementHead;
    QString startOfPage;
    QString beginOfBody;
    QString markup;
    QString enhancementBody; // the enhancement's script tag for this menu; empty when plain
    // The module's document-ready script and what wraps it: $(document).ready
    // when plain, else the hand-over to the enhancement.
    QString readyOpening;
    QString readyScript;
    QString readyClosing;
    QString endOfBody;
};

// Builds the menu's pages for one publish run: asks the module for the texts
// every page shares once, and for the markup once per folder depth (the
// links climb out of the page's folder). Both the generated page of
// `publish --out` and the pages of a site are made here from the same
// blocks.
class CPageBuilder
{
public:
    // Far above any real page (5,000 items make a few MiB), and a bound on
    // what a hostile file can make the host build and write.
    static constexpr qint64 maxPageBytes = qint64(64) << 20;

    CPageBuilder(CTessalyExtension& object, const CPublishRequest& request);

    // Asks for the shared texts. False with a message naming `pagePath` when
    // they alone would make a page larger than maxPageBytes.
    bool Prepare(const QString& pagePath, QString* error);

    // The one list of what goes onto a page `depth` folders below OUT's top.
    const CPageBlocks& Blocks(int depth);
    // The blocks as a site's page takes them: the stylesheet at the end of
    // the head, the markup after the body's start tag, the scripts at the end.
    CMenuInsertion Insertion(int depth);
    // A hash of everything Insertion(depth) puts on a page, and of the id
    // that marks it: equal hashes, equal blocks.
    quint64 InsertionHash(int depth);

    // The generated page of `publish --out`, or nothing (with a message) when
    // it would be larger than maxPageBytes.
    std::optional<QByteArray> GeneratedPage(const QString& pagePath, QString* error);

    // The module's stylesheet and markup as it returns them, for the
    // contrast check.
    const QString& ModuleCss() const { return moduleCss; }
    const QString& ModuleMarkup();

    // The files the pages name (IncludeResource), as Prepare found them.
    const QStringList& Resources() const { return resources; }

    QString WithPlaceholders(const QString& text) const;
    // The link as it reads from a page `depth` folders below the top: a page
    // link of the site ("./about.html") and a linked file's published
    // address climb with "../"; anything else stays.
    static QString LinkFromFolder(const QString& link, int depth,
                                  const QStringList& publishFolders);
    static QString TooLarge(const QString& pagePath);
    // The one jQuery file the host provides, by the name pages give it.
    static QString JQueryName();

private:
    QString BreakpointCss();
    QString JQueryForEnhancement() const;

    CTessalyExtension& object;
    const CPublishRequest& request;
    QStringList resources;
    CPageBlocks shared; // the blocks without anything that depends on the depth
    QString moduleCss;
    std::optional<QString> moduleMarkup;
    std::map<int, CPageBlocks> byDepth;
    std::map<int, quint64> hashByDepth;
};
