/*
 * Turns the words of one script line into a call on the session's object. A table, built once,
 * maps each operation name to a usage text and a function; Bind derives both from a member
 * function's signature, and Custom takes handwritten ones where files or extra checks are
 * involved. Each function takes its words in order from CScriptArguments, calls Finish to refuse
 * leftovers, and only then touches the object, so a malformed line leaves it unchanged. Failures
 * travel as CScriptError exceptions.
 */
#include "host/ScriptOperations.h"

#include "host/CommandOptions.h"
#include "host/HostApplication.h"
#include "host/ObjectFile.h"
#include "host/PngFile.h"
#include "module/TessalyExtension.h"
#include "platform/SafeFiles.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>

#include <tuple>
#include <type_traits>

// ---------------------------------------------------------------- arguments

CScriptArguments::CScriptArguments(QString op, QString form, QList<CScriptToken> words)
    : operation(std::move(op)), usage(std::move(form)), tokens(std::move(words))
{
}

// Always throws, and callers rely on that: TakeString has no return after its call. Both texts are
// filled in by one arg call, so a "%2" that came from the script inside the problem text is not
// replaced by the usage.
void CScriptArguments::Fail(const QString& problem) const
{
    throw CScriptError(QStringLiteral("%1 (usage: %2)").arg(problem, usage));
}

const CScriptToken& CScriptArguments::Take(const char* what)
{
    if (next >= tokens.size())
        Fail(QStringLiteral("missing %1 as argument %2").arg(QLatin1String(what)).arg(next + 1));
    // After this step next equals the one-based number of the word just taken, which is why later
    // messages use it as it stands, while the message above, for a word not yet taken, adds 1.
    return tokens[next++];
}

int CScriptArguments::TakeInt()
{
    const CScriptToken& token = Take("an integer");
    // Only an optional minus and decimal digits: toInt alone would also take
    // surrounding white space and a plus sign.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    // Quoted numbers are refused too, since only a bare word counts.
    bool ok = token.kind == CScriptToken::word && decimal.match(token.text).hasMatch();
    // The pattern does not limit the size, so toInt's flag catches overflow: 2147483647 is
    // accepted and 2147483648 fails. Base 10 keeps leading zeros harmless: 010 is ten.
    const int value = ok ? token.text.toInt(&ok, 10) : 0;
    if (!ok)
        Fail(QStringLiteral("argument %1 must be a decimal 32-bit integer, not %2")
                 .arg(next)
                 .arg(token.raw));
    return value;
}

namespace {

QString ReadUtf8File(const QString& path)
{
    QByteArray bytes;
    QString error;
    // The read is bounded by textFileLimit, so a script cannot pull a file of unlimited size into
    // memory.
    if (!ReadFileBounded(path, textFileLimit, bytes, &error))
        throw CScriptError(error);
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder's call returns a proxy, and the decoding happens when it is converted to
    // QString. The variable must therefore keep its explicit type, and hasError must be asked
    // afterwards.
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw CScriptError(QStringLiteral("%1: not valid UTF-8 text").arg(path));
    return text;
}

} // namespace

QString CScriptArguments::TakeString()
{
    const CScriptToken& token = Take("a string");
    switch (token.kind) {
    case CScriptToken::quoted:
        return token.text;
    // The argument becomes the file's whole text, with any line break at its end kept.
    case CScriptToken::fileReference:
        return ReadUtf8File(token.text);
    // A bare word is refused rather than taken as text, so forgotten quotes show up as an error.
    case CScriptToken::word:
        break;
    }
    Fail(QStringLiteral("argument %1 must be a string in double quotes or @PATH, not %2")
             .arg(next)
             .arg(token.raw));
}

QString CScriptArguments::TakePath()
{
    const CScriptToken& token = Take("a path");
    // Paths may be written without quotes. A fileReference token is taken by its raw text here, so
    // the file it names is not opened for its contents.
    const QString path = token.kind == CScriptToken::quoted ? token.text : token.raw;
    if (path.isEmpty())
        Fail(QStringLiteral("argument %1 is an empty path").arg(next));
    return path;
}

QStringList CScriptArguments::TakeStrings()
{
    // This consumes every remaining word, so it can only serve as the last parameter. No words
    // left gives an empty list, which is valid.
    QStringList list;
    while (!AtEnd())
        list.append(TakeString());
    return list;
}

void CScriptArguments::Finish() const
{
    if (!AtEnd())
        Fail(QStringLiteral("too many arguments"));
}

// ---------------------------------------------------------------- binding

namespace {

// Reads one parameter of an interface operation from the script's words.
template<class T> struct ArgumentReader;

// The pattern for all readers: form is the usage text, Read takes the words and may throw, and Get
// hands the stored value to the call. A parameter type without a specialization does not compile
// in Bind.
template<> struct ArgumentReader<int>
{
    static constexpr auto form = "INT";
    int value = 0;
    void Read(CScriptArguments& args) { value = args.TakeInt(); }
    int Get() { return value; }
};

// The string is held in the reader because Get returns a pointer into it; the pointer is good only
// while the reader lives and its value is unchanged. utf16 ends the text with a null character.
template<> struct ArgumentReader<const char16_t*>
{
    static constexpr auto form = "STRING";
    QString value;
    void Read(CScriptArguments& args) { value = args.TakeString(); }
    const char16_t* Get() { return reinterpret_cast<const char16_t*>(value.utf16()); }
};

// One parameter uses four words. Their order is not checked, so a rectangle with right below left
// reaches the object as written.
template<> struct ArgumentReader<const RECT*>
{
    static constexpr auto form = "LEFT TOP RIGHT BOTTOM";
    RECT value;
    void Read(CScriptArguments& args)
    {
        value.left = args.TakeInt();
        value.top = args.TakeInt();
        value.right = args.TakeInt();
        value.bottom = args.TakeInt();
    }
    const RECT* Get() { return &value; }
};

// Get returns a reference to the stored list, so the operation edits it in place and Bind can
// report it after the call.
template<> struct ArgumentReader<QStringList&>
{
    static constexpr auto form = "STRING...";
    QStringList value;
    void Read(CScriptArguments& args) { value = args.TakeStrings(); }
    QStringList& Get() { return value; }
};

template<> struct ArgumentReader<QWidget*>
{
    static constexpr auto form = "";
    // The sheet is a window: the plain application gives way to a widget
    // one here, or the call fails when no display can show it.
    void Read(CScriptArguments&)
    {
        QString error;
        if (!CHostApplication::RequireWindows(&error))
            throw CScriptError(error);
    }
    // The sheet opens without an owner window.
    QWidget* Get() { return nullptr; }
};

// Builds the usage from the parameter types: for int and const char16_t* it gives "NAME INT
// STRING". The empty form of QWidget* adds nothing, not even a space, because that parameter takes
// no word.
template<class... A> QString Usage(const QString& name)
{
    QString usage = name;
    [[maybe_unused]] auto add = [&usage](const char* form) {
        if (*form)
            usage += u' ' + QLatin1String(form);
    };
    (add(ArgumentReader<A>::form), ...);
    return usage;
}

// An operation that reads its parameters as the header declares them, calls
// the object and reports the result: the returned value, the array after
// the call for array operations, or null.
template<class R, class... A>
CScriptOperation Bind(const char16_t* name, R (CTessalyExtension::*fn)(A...))
{
    CScriptOperation op;
    op.name = QString::fromUtf16(name);
    op.usage = Usage<A...>(op.name);
    op.run = [fn](CScriptSession& session, CScriptArguments& args) -> CScriptValue {
        std::tuple<ArgumentReader<A>...> readers;
        // The comma fold runs from left to right, so words are taken in parameter order. Reading
        // them directly inside the call's argument list would not guarantee that.
        std::apply([&](auto&... r) { (r.Read(args), ...); }, readers);
        args.Finish();
        // The object is fetched at each run and not captured, so the table is tied to no session
        // and follows a change of object made by New.
        CTessalyExtension& object = session.Object();
        if constexpr (std::is_void_v<R>) {
            // The readers outlive this call, which keeps the pointers and references from Get
            // valid throughout it.
            std::apply([&](auto&... r) { (object.*fn)(r.Get()...); }, readers);
            // The list is looked up by type, so a void operation with two QStringList& parameters
            // would not compile. An operation that returns a value reports that value alone, even
            // if it also changes a list.
            if constexpr ((std::is_same_v<A, QStringList&> || ...))
                return std::get<ArgumentReader<QStringList&>>(readers).value;
            else
                return CScriptValue();
        } else {
            return CScriptValue(
                std::apply([&](auto&... r) { return (object.*fn)(r.Get()...); }, readers));
        }
    };
    return op;
}

// The usage is written by hand, so it has to be kept in step with what the function takes.
CScriptOperation Custom(const char16_t* name, const char16_t* usage,
                        std::function<CScriptValue(CScriptSession&, CScriptArguments&)> run)
{
    return CScriptOperation{QString::fromUtf16(name), QString::fromUtf16(usage), std::move(run)};
}

CScriptValue MinimumSize(CScriptSession& session, CScriptArguments& args)
{
    // Optional starting values show that the call overwrites them.
    CScriptSize size;
    // Both numbers or neither: a single one fails with "missing an integer as argument 2".
    if (!args.AtEnd()) {
        size.width = args.TakeInt();
        size.height = args.TakeInt();
    }
    args.Finish();
    session.Object().GetMinimumSize(size.width, size.height);
    return size;
}

CScriptValue Store(CScriptSession& session, CScriptArguments& args)
{
    const QString path = args.TakePath();
    args.Finish();
    QString error;
    // The short form is not asked for, so a path ending in .json gets every setting.
    if (!SaveObjectFile(session.Object(), path, &error))
        throw CScriptError(error);
    return CScriptValue();
}

CScriptValue Load(CScriptSession& session, CScriptArguments& args)
{
    const QString path = args.TakePath();
    args.Finish();
    QString error;
    // A load that fails midway leaves the session's object with what was read so far; a script
    // that continues works on that object.
    if (!LoadObjectFile(session.Object(), path, &error))
        throw CScriptError(error);
    return CScriptValue();
}

// The interface answers a link number past the items with nothing and
// ignores a change to it; a script says so instead, as one failed call.
void RequireItem(CScriptSession& session, int index)
{
    const int count = session.LinkCount();
    if (index >= 0 && index < count)
        return;
    // An empty menu needs its own message, since the range below would read "0 to -1". With one
    // item, asking for item 5 gives "no item 5: the menu has 1 item, numbered 0 to 0".
    if (count == 0)
        throw CScriptError(QStringLiteral("no item %1: the menu has no items").arg(index));
    throw CScriptError(QStringLiteral("no item %1: the menu has %2 item%3, numbered 0 to %4")
                           .arg(index)
                           .arg(count)
                           .arg(count == 1 ? QString() : QStringLiteral("s"))
                           .arg(count - 1));
}

CScriptValue GetUrl(CScriptSession& session, CScriptArguments& args)
{
    const int index = args.TakeInt();
    args.Finish();
    // This must precede the call, which would otherwise return nothing for a bad index and look
    // like a success.
    RequireItem(session, index);
    return CScriptValue(session.Object().GetURL(index));
}

CScriptValue SetUrl(CScriptSession& session, CScriptArguments& args)
{
    const int index = args.TakeInt();
    const QString url = args.TakeString();
    args.Finish();
    RequireItem(session, index);
    // The pointer refers to the local url, which lives until the call has returned.
    session.Object().SetURL(index, reinterpret_cast<const char16_t*>(url.utf16()));
    return CScriptValue();
}

CScriptValue Draw(CScriptSession& session, CScriptArguments& args)
{
    constexpr int maxSide = maxImageSide;
    const QString path = args.TakePath();
    const int width = args.TakeInt();
    const int height = args.TakeInt();
    RECT bounds;
    bounds.left = args.TakeInt();
    bounds.top = args.TakeInt();
    bounds.right = args.TakeInt();
    bounds.bottom = args.TakeInt();
    args.Finish();
    // Fail uses only the usage text and so still works after Finish. The limit is checked before
    // the image is allocated.
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        args.Fail(QStringLiteral("the image size must be 1 to %1 pixels a side").arg(maxSide));

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw CScriptError(
            QStringLiteral("not enough memory for a %1x%2 image").arg(width).arg(height));
    image.fill(Qt::transparent);
    {
        // Unlike in preview, there is no Move and no shift: the bounds are image coordinates. A
        // 100 × 100 image with bounds 10 10 74 74 shows a 64 × 64 object 10 pixels in from the top
        // and left. The block ends the painter before the image is written.
        QPainter painter(&image);
        session.Object().Draw(&painter, &bounds);
    }
    QString error;
    if (!WritePngFile(path, image, &error))
        throw CScriptError(error);
    return CScriptValue();
}

QList<CScriptOperation> MakeOperations()
{
    using E = CTessalyExtension;
    return {
        Custom(u"New", u"New",
               [](CScriptSession& session, CScriptArguments& args) {
                   // Finish comes first so that "New" with a stray word fails without discarding
                   // the current object.
                   args.Finish();
                   session.Renew();
                   return CScriptValue();
               }),
        Custom(u"Store", u"Store PATH", Store),
        Custom(u"Load", u"Load PATH", Load),
        // Slot order of the interface.
        Bind(u"GetVersion", &E::GetVersion),
        Custom(u"Draw", u"Draw PATH WIDTH HEIGHT LEFT TOP RIGHT BOTTOM", Draw),
        Bind(u"Properties", &E::Properties),
        Bind(u"GetHtml", &E::GetHtml),
        Bind(u"GetHeaderHtml", &E::GetHeaderHtml),
        Bind(u"CopyFiles", &E::CopyFiles),
        Bind(u"Move", &E::Move),
        Custom(u"Serialize", u"Store PATH or Load PATH",
               [](CScriptSession&, CScriptArguments& args) -> CScriptValue {
                   // The name stays in the table so that a script using it is pointed to Store and
                   // Load by the usage text instead of being told the operation is unknown.
                   args.Fail(QStringLiteral("Serialize takes an archive"));
               }),
        Bind(u"GetAssetCount", &E::GetAssetCount),
        Custom(u"GetMinimumSize", u"GetMinimumSize [WIDTH HEIGHT]", MinimumSize),
        Bind(u"GetBkColor", &E::GetBkColor),
        Bind(u"GetStartofPageHTML", &E::GetStartofPageHTML),
        Bind(u"GetUniqueName", &E::GetUniqueName),
        Bind(u"SetUniqueName", &E::SetUniqueName),
        Bind(u"SetSiteStructure", &E::SetSiteStructure),
        Bind(u"SetID", &E::SetID),
        Bind(u"IncludePngFix", &E::IncludePngFix),
        Bind(u"GetURLCount", &E::GetURLCount),
        Custom(u"GetURL", u"GetURL INT", GetUrl),
        Custom(u"SetURL", u"SetURL INT STRING", SetUrl),
        Bind(u"GetBkImage", &E::GetBkImage),
        Bind(u"GetDisplayMode", &E::GetDisplayMode),
        Bind(u"GetAssetFileName", &E::GetAssetFileName),
        Bind(u"SetAssetFileName", &E::SetAssetFileName),
        Bind(u"GetDocumentReadyScript", &E::GetDocumentReadyScript),
        Bind(u"IncludeResource", &E::IncludeResource),
        Bind(u"GetTheme", &E::GetTheme),
        Bind(u"SetPublishFolders", &E::SetPublishFolders),
        Bind(u"SetStyleSheet", &E::SetStyleSheet),
        Bind(u"SetRootFolder", &E::SetRootFolder),
        Bind(u"SetSharedFolder", &E::SetSharedFolder),
        Bind(u"GetBeginOfBodyHTML", &E::GetBeginOfBodyHTML),
        Bind(u"GetEndOfBodyHTML", &E::GetEndOfBodyHTML),
        Bind(u"GetCSS", &E::GetCSS),
        Bind(u"IncludeFonts", &E::IncludeFonts),
        Bind(u"UseDIV", &E::UseDIV),
        Bind(u"LoadBreakpointData", &E::LoadBreakpointData),
        Bind(u"GetBreakPointCSS", &E::GetBreakPointCSS),
    };
}

} // namespace

const QList<CScriptOperation>& ScriptOperations()
{
    // Built on first use and never changed afterwards, so pointers to its entries stay valid.
    static const QList<CScriptOperation> operations = MakeOperations();
    return operations;
}

const CScriptOperation* FindScriptOperation(const QString& name)
{
    // The name must match exactly, upper and lower case included. An unknown name gives null,
    // which the caller has to test.
    for (const CScriptOperation& op : ScriptOperations()) {
        if (op.name == name)
            return &op;
    }
    return nullptr;
}
