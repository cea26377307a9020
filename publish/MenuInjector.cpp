#include "publish/MenuInjector.h"

#include "publish/HtmlPage.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace {

const std::array<QString, 3> kinds{QStringLiteral("head"), QStringLiteral("markup"),
                                   QStringLiteral("scripts")};

bool IsEmpty(const QList<CMenuInsertion::Part>& parts)
{
    for (const CMenuInsertion::Part& part : parts) {
        if (!part.text.isEmpty())
            return false;
    }
    return true;
}

// Whether a policy keeps inline elements of `kind` ("script", "style") from
// running: the most specific directive that names them decides, and a nonce
// or a hash turns 'unsafe-inline' off.
bool BlocksInline(const QString& policy, const QString& kind)
{
    const QStringList order{kind + QStringLiteral("-src-elem"), kind + QStringLiteral("-src"),
                            QStringLiteral("default-src")};
    for (const QString& name : order) {
        for (const QString& directive : policy.split(u';')) {
            const QStringList words = directive.simplified().split(u' ', Qt::SkipEmptyParts);
            if (words.isEmpty() || words[0].compare(name, Qt::CaseInsensitive) != 0)
                continue;
            bool inline_ = false;
            bool keyed = false;
            for (const QString& word : words.mid(1)) {
                const QString source = word.toLower();
                inline_ = inline_ || source == u"'unsafe-inline'";
                keyed = keyed || source.startsWith(u"'nonce-") || source.startsWith(u"'sha") ||
                        source == u"'strict-dynamic'";
            }
            return !inline_ || keyed;
        }
    }
    return false;
}

QStringList Warnings(const CHtmlPage& page)
{
    QStringList warnings;
    if (!page.BaseHref().isEmpty())
        warnings.append(QStringLiteral("its <base href=\"%1\"> makes the browser look for the "
                                       "menu's files and links there: remove it, or put the "
                                       "menu's files where it points")
                            .arg(page.BaseHref()));
    for (const QString& policy : page.SecurityPolicies()) {
        QStringList blocked;
        if (BlocksInline(policy, QStringLiteral("script")))
            blocked << QStringLiteral("script-src");
        if (BlocksInline(policy, QStringLiteral("style")))
            blocked << QStringLiteral("style-src");
        if (!blocked.isEmpty()) {
            warnings.append(QStringLiteral("its Content-Security-Policy blocks the menu's inline "
                                           "script and style, so the menu will not open: allow "
                                           "'unsafe-inline' in %1")
                                .arg(blocked.join(QStringLiteral(" and "))));
            break;
        }
    }
    return warnings;
}

bool Inside(qsizetype offset, const QList<CHtmlPage::Block>& blocks)
{
    for (const CHtmlPage::Block& block : blocks) {
        if (offset >= block.begin && offset < block.end)
            return true;
    }
    return false;
}

// A browser reads the files a UTF-16 page names as UTF-16 too unless told
// otherwise; they are UTF-8. A preloaded script would be read so before its
// element says otherwise, so it is loaded when named instead.
QString ForUtf16Page(QString text)
{
    static const QRegularExpression preload(
        QStringLiteral("<link rel=\"preload\"[^>]*as=\"script\"[^>]*>(\r\n|\n|\r)?"));
    static const QRegularExpression script(
        QStringLiteral("<script(?=[^>]*\\ssrc=)(?![^>]*\\scharset=)"));
    static const QRegularExpression stylesheet(
        QStringLiteral("<link rel=\"stylesheet\"(?![^>]*\\scharset=)"));
    text.remove(preload);
    text.replace(script, QStringLiteral("<script charset=\"utf-8\""));
    text.replace(stylesheet, QStringLiteral("<link rel=\"stylesheet\" charset=\"utf-8\""));
    return text;
}

CInjection Refuse(const QString& reason)
{
    CInjection result;
    result.outcome = CInjection::Outcome::Refused;
    result.reason = reason;
    return result;
}

} // namespace

CMenuInjector::CMenuInjector(QString idValue) : id(std::move(idValue)) {}

QByteArray CMenuInjector::Block(const QString& kind, const QList<CMenuInsertion::Part>& parts,
                                const CPageCharset& charset, const QString& lineEnd) const
{
    if (IsEmpty(parts))
        return QByteArray();
    // The markers stand outside the line ends so that cutting a block out
    // leaves the page's own bytes around it untouched.
    QByteArray block =
        charset.Encode(CHtmlPage::BeginMarker(id, kind) + lineEnd, CPageCharset::Escape::Markup);
    for (const CMenuInsertion::Part& part : parts) {
        QString text = part.text;
        if (lineEnd != u"\r\n")
            text.replace(QStringLiteral("\r\n"), lineEnd);
        if (charset.IsUtf16() && part.language == CPageCharset::Escape::Markup)
            text = ForUtf16Page(text);
        block += charset.Encode(text, part.language);
    }
    block += charset.Encode(CHtmlPage::EndMarker(id, kind), CPageCharset::Escape::Markup);
    return block;
}

CInjection CMenuInjector::Put(const QByteArray& bytes, const CMenuInsertion& insertion,
                              const CHtmlPage* parsed) const
{
    std::optional<CHtmlPage> own;
    if (!parsed)
        parsed = &own.emplace(bytes);
    const CHtmlPage& page = *parsed;
    if (page.Refused())
        return Refuse(page.Refusal());
    if (!page.MarkerProblem().isEmpty())
        return Refuse(page.MarkerProblem() +
                      QStringLiteral(" (mend or remove the stray marker by hand)"));

    QList<CHtmlPage::Block> earlier;
    for (const CHtmlPage::Block& block : page.Blocks()) {
        if (block.id == id)
            earlier.append(block);
    }
    const QList<CMenuInsertion::Part>* parts[3] = {&insertion.head, &insertion.bodyStart,
                                                   &insertion.bodyEnd};
    const QByteArray original =
        earlier.isEmpty() ? bytes : CHtmlPage::WithoutBlocks(bytes, earlier);

    // A block published before is replaced where it stands, so that menus
    // published in turns keep their order on the page; the page read with
    // the blocks then says all there is to know. Only a page whose blocks
    // were changed by hand, stand where their markup is not read as such, or
    // hold a <meta> that may declare the page's set, is read again without
    // them.
    qsizetype points[3] = {page.HeadEnd(), page.BodyStart(), page.BodyEnd()};
    bool reuse = true;
    if (!earlier.isEmpty()) {
        int found[3] = {0, 0, 0};
        qsizetype removed = 0;
        for (const CHtmlPage::Block& block : earlier) {
            const qsizetype at = block.begin - removed;
            removed += block.end - block.begin;
            const auto kind = std::find(kinds.begin(), kinds.end(), block.kind);
            if (kind == kinds.end() || !block.inMarkup ||
                QByteArrayView(bytes)
                    .sliced(block.begin, block.end - block.begin)
                    .toByteArray()
                    .toLower()
                    .contains("<meta")) {
                reuse = false;
                continue;
            }
            const auto index = size_t(kind - kinds.begin());
            ++found[index];
            points[index] = at;
        }
        for (size_t i = 0; i < 3; ++i)
            reuse = reuse && found[i] == (IsEmpty(*parts[i]) ? 0 : 1);
        reuse = reuse && points[0] <= points[1] && points[1] <= points[2];
    }
    std::optional<CHtmlPage> cut;
    if (!reuse) {
        cut.emplace(original);
        if (cut->Refused())
            return Refuse(cut->Refusal());
        points[0] = cut->HeadEnd();
        points[1] = cut->BodyStart();
        points[2] = cut->BodyEnd();
    }
    const CHtmlPage& read = cut ? *cut : page;
    // Another menu's blocks stay whole: a point the parser finds inside one
    // (a marker comment kept in the head, the body implied by its markup)
    // moves to its start.
    if (earlier.isEmpty() || cut) {
        for (qsizetype& point : points) {
            for (const CHtmlPage::Block& block : read.Blocks()) {
                if (point > block.begin && point < block.end)
                    point = block.begin;
            }
        }
    }
    if (!read.HasBody()) {
        CInjection result;
        result.outcome = CInjection::Outcome::NoBody;
        result.reason = QStringLiteral("it has no body (a frameset page)");
        return result;
    }
    // The menu's rules would also place the page's own element with its id.
    for (const qsizetype place : read.IdPlaces(id)) {
        if (cut || !Inside(place, earlier))
            return Refuse(QStringLiteral("it has an element of its own with the id \"%1\", which "
                                         "the menu would take over: publish with another --id")
                              .arg(id));
    }

    const CPageCharset& charset = read.Charset();
    const QString lineEnd = CHtmlPage::LineEndOf(original);
    const QByteArrayView source(original);
    CInjection result;
    result.warnings = Warnings(read);
    QByteArray& out = result.page;
    out.reserve(original.size() + 16384);
    QList<CHtmlPage::Block> written;
    qsizetype from = 0;
    for (size_t i = 0; i < 3; ++i) {
        out += source.sliced(from, points[i] - from);
        from = points[i];
        const QByteArray block = Block(kinds[i], *parts[i], charset, lineEnd);
        if (!block.isEmpty())
            written.append({id, kinds[i], out.size(), out.size() + block.size()});
        out += block;
    }
    out += source.sliced(from);

    // The round trip, before anything is written: read as a browser reads
    // it, the page gives exactly these blocks back, in its markup, and
    // without them exactly the page as it was.
    std::optional<CHtmlPage> check;
    const CHtmlPage* published = &page;
    if (out != bytes)
        published = &check.emplace(out);
    QList<CHtmlPage::Block> mine;
    qsizetype others = 0;
    for (const CHtmlPage::Block& block : published->Blocks()) {
        if (block.id == id)
            mine.append(block);
        else
            ++others;
    }
    bool same = !published->Refused() && published->MarkerProblem().isEmpty() &&
                mine.size() == written.size() && others == page.Blocks().size() - earlier.size();
    for (qsizetype i = 0; same && i < mine.size(); ++i)
        same = mine[i].inMarkup && mine[i].kind == written[i].kind &&
               mine[i].begin == written[i].begin && mine[i].end == written[i].end;
    if (!same || CHtmlPage::WithoutBlocks(out, mine) != original)
        return Refuse(QStringLiteral("the menu's blocks would not be read back from it as they "
                                     "were written, so it is left as it is"));
    result.outcome = CInjection::Outcome::Injected;
    return result;
}

bool CMenuInjector::Inject(const QByteArray& bytes, const CMenuInsertion& insertion,
                           QByteArray& out, QString* reason, const CHtmlPage* parsed) const
{
    CInjection result = Put(bytes, insertion, parsed);
    if (result.outcome != CInjection::Outcome::Injected) {
        if (reason)
            *reason = result.reason;
        return false;
    }
    out = std::move(result.page);
    return true;
}
