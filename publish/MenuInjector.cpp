#include "publish/MenuInjector.h"

#include "publish/HtmlPage.h"

#include <optional>

CMenuInjector::CMenuInjector(QString idValue) : id(std::move(idValue)) {}

QByteArray CMenuInjector::Block(const QString& kind, const QList<CMenuInsertion::Part>& parts,
                                const CPageCharset& charset, const QString& lineEnd) const
{
    bool empty = true;
    for (const CMenuInsertion::Part& part : parts)
        empty = empty && part.text.isEmpty();
    if (empty)
        return QByteArray();
    // The markers stand outside the line ends so that cutting a block out
    // leaves the page's own bytes around it untouched.
    QByteArray block =
        charset.Encode(CHtmlPage::BeginMarker(id, kind) + lineEnd, CPageCharset::Escape::Markup);
    for (const CMenuInsertion::Part& part : parts) {
        QString text = part.text;
        if (lineEnd != u"\r\n")
            text.replace(QStringLiteral("\r\n"), lineEnd);
        block += charset.Encode(text, part.language);
    }
    block += charset.Encode(CHtmlPage::EndMarker(id, kind), CPageCharset::Escape::Markup);
    return block;
}

bool CMenuInjector::Inject(const QByteArray& bytes, const CMenuInsertion& insertion,
                           QByteArray& out, QString* reason, const CHtmlPage* parsed) const
{
    std::optional<CHtmlPage> page;
    if (parsed)
        page.emplace(*parsed);
    else
        page.emplace(bytes);
    QList<CHtmlPage::Block> earlier;
    for (const CHtmlPage::Block& block : page->Blocks()) {
        if (block.id == id)
            earlier.append(block);
    }
    const QByteArray original =
        earlier.isEmpty() ? bytes : CHtmlPage::WithoutBlocks(bytes, earlier);
    if (!earlier.isEmpty())
        page.emplace(original);
    if (page->TooDeep()) {
        *reason = CHtmlPage::TooDeepReason();
        return false;
    }
    if (!page->HasBody()) {
        *reason = QStringLiteral("it has no body (a frameset page)");
        return false;
    }
    const CPageCharset& charset = page->Charset();
    const QString lineEnd = page->LineEnd();
    const QByteArrayView source(original);
    qsizetype head = page->HeadEnd();
    qsizetype start = page->BodyStart();
    qsizetype end = page->BodyEnd();
    // A block published before is replaced where it stands, so that menus
    // published in turns keep their order on the page.
    qsizetype removed = 0;
    qsizetype kept[3] = {head, start, end};
    for (const CHtmlPage::Block& block : earlier) {
        const qsizetype at = block.begin - removed;
        removed += block.end - block.begin;
        if (block.kind == u"head")
            kept[0] = at;
        else if (block.kind == u"markup")
            kept[1] = at;
        else if (block.kind == u"scripts")
            kept[2] = at;
    }
    if (kept[0] <= kept[1] && kept[1] <= kept[2]) {
        head = kept[0];
        start = kept[1];
        end = kept[2];
    }

    out.clear();
    out.reserve(original.size() + 16384);
    out += source.first(head);
    out += Block(QStringLiteral("head"), insertion.head, charset, lineEnd);
    out += source.sliced(head, start - head);
    out += Block(QStringLiteral("markup"), insertion.bodyStart, charset, lineEnd);
    out += source.sliced(start, end - start);
    out += Block(QStringLiteral("scripts"), insertion.bodyEnd, charset, lineEnd);
    out += source.sliced(end);
    return true;
}
