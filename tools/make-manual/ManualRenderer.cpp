/*
 * Turns Markdown text into a paginated A4 document and writes it out as a PDF or as one PNG per
 * page. Load imports the text into a QTextDocument, restyles it for print, fixes the page size and
 * then moves headings stranded at a page foot. WritePdf and WritePageImages both draw through
 * PaintPage, so the two outputs share page breaks and footers. They rely on the document, title
 * and body size that Load leaves behind, so a successful Load has to come first. Lengths are
 * converted to 96 dpi layout pixels, the unit shared by layout and painting.
 */
#include "ManualRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>
#include <utility>

namespace {

// Layout pixels are CSS pixels, so the spacing the Markdown importer gives
// in pixels looks in print as it does on screen.
constexpr int resolution = 96;
// On A4 (210 x 297 mm) these leave a printable area of 166 x 265 mm.
const QMarginsF pageMargins(22, 18, 22, 14); // mm: left, top, right, bottom
// Taken from the bottom of the printable area, not from the margin: 265 - 10 leaves 255 mm of
// height for body text.
constexpr qreal footerHeightMm = 10;
constexpr qreal imageScale = 2; // page images at 192 dpi

// Points to layout pixels: 6 pt becomes 6 * 96 / 72 = 8 px.
qreal Points(qreal pt)
{
    return pt * resolution / 72.0;
}

// Millimetres to layout pixels: 25.4 mm is one inch, so it becomes 96 px.
qreal Millimetres(qreal mm)
{
    return mm * resolution / 25.4;
}

const QColor headingColor(0x1f, 0x3a, 0x5f);
const QColor codeBackground(0xf2, 0xf2, 0xf2);
const QColor ruleColor(0xb4, 0xb4, 0xb4);
const QColor footerColor(0x60, 0x60, 0x60);

// Spacing is kept in points here and converted by the caller; the point size goes to the font
// unconverted.
struct HeadingStyle
{
    qreal pointSize;
    qreal spaceBefore; // pt
    qreal spaceAfter;  // pt
};

// Levels 4 and deeper share the default style, which is barely larger than the 9.5 pt body and
// stands out by weight and color. Level 1 has no space before it.
HeadingStyle HeadingFor(int level)
{
    switch (level) {
    case 1:
        return {20, 0, 12};
    case 2:
        return {14, 16, 6};
    case 3:
        return {11.5, 11, 4};
    default:
        return {10, 8, 3};
    }
}

// Asks a temporary cursor placed in the block, which gives null for its current table when the
// block is outside one.
bool InTable(const QTextBlock& block)
{
    return QTextCursor(block).currentTable() != nullptr;
}

// Either property is enough, so a fence without a language still counts. Each line of a code
// listing is a block of its own, so callers compare neighbours to find where a listing starts and
// ends.
bool IsCode(const QTextBlock& block)
{
    return block.blockFormat().hasProperty(QTextFormat::BlockCodeFence) ||
           block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
}

// Merges the format into every fragment of the block. A relative size (the
// importer's for headings) would win over the absolute one: it is dropped.
void MergeCharFormatOfBlock(QTextDocument& document, const QTextBlock& block,
                            const QTextCharFormat& format)
{
    // Works on a copy of the old format, so whatever the new format doesn't set, such as italics
    // or a fixed pitch, survives.
    const auto merged = [&format](QTextCharFormat base) {
        base.clearProperty(QTextFormat::FontSizeAdjustment);
        base.merge(format);
        return base;
    };
    // Gathered first: a format change invalidates the fragment iterator.
    struct Span
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Span> spans;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            spans.append({fragment.position(), fragment.position() + fragment.length(),
                          merged(fragment.charFormat())});
    }
    // The format is set, not merged: merging can add or change properties but can't remove one, so
    // the cleared size adjustment would stay. Formatting doesn't move text, so the gathered
    // positions hold throughout.
    for (const Span& span : spans) {
        QTextCursor cursor(&document);
        cursor.setPosition(span.from);
        cursor.setPosition(span.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(span.format);
    }
    // The block's own character format needs the same change, since it is stored apart from the
    // fragments and covers a block without text.
    QTextCursor(block).setBlockCharFormat(merged(block.charFormat()));
}

// Lays a table out at full text width and treats its first row as the header. Runs after the block
// pass, which has set the margins of blocks in cells to zero, so the padding set here spaces the
// cell text.
void StyleTable(QTextTable& table, const QFont& bodyFont)
{
    QTextTableFormat format = table.format();
    format.setBorder(Points(0.6));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(ruleColor);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(Points(3.5));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Marks row 0 as a header, which the layout repeats when the table continues on another page.
    format.setHeaderRowCount(1);
    format.setTopMargin(Points(2));
    format.setBottomMargin(Points(8));
    format.setAlignment(Qt::AlignLeft);
    table.setFormat(format);

    QTextCharFormat cellText;
    // With the 9.5 pt body this gives 9 pt.
    cellText.setFontPointSize(bodyFont.pointSizeF() - 0.5);
    QTextCharFormat headerText;
    headerText.setFontWeight(QFont::Bold);
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            // Merged, so bold, italic and inline code inside the cell keep their own properties.
            cursor.mergeCharFormat(cellText);
            if (row == 0) {
                cursor.mergeCharFormat(headerText);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setBackground(QColor(0xe8, 0xec, 0xf1));
                table.cellAt(row, column).setFormat(cellFormat);
            }
        }
    }
}

} // namespace

// The PDF writer on the scratch buffer never gets a page painted; it lends its metrics and page
// layout to Load, so lines are measured as for the real output.
CManualRenderer::CManualRenderer()
    : scratch(std::make_unique<QBuffer>()), document(std::make_unique<QTextDocument>())
{
    layoutDevice = std::make_unique<QPdfWriter>(scratch.get());
    SetUpPage(*layoutDevice);

    bodyFont = QFont(QStringLiteral("DejaVu Sans"));
    bodyFont.setStyleHint(QFont::SansSerif);
    bodyFont.setPointSizeF(9.5);
    footerFont = bodyFont;
    footerFont.setPointSizeF(7.5);
}

// Defined here, where the types behind the unique_ptr members are complete, as deleting them
// requires.
CManualRenderer::~CManualRenderer() = default;

// Used for the layout device and for the real PDF writer alike. The two must agree, or text laid
// out on one would not fit the pages of the other.
void CManualRenderer::SetUpPage(QPdfWriter& writer) const
{
    writer.setResolution(resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, pageMargins,
                                     QPageLayout::Millimeter));
}

// Replaces the document held so far. Blank input is refused before anything is cleared, so the
// former document then stays as it was. On failure a message is written through error, which must
// not be null.
bool CManualRenderer::Load(const QString& markdown, QString* error)
{
    if (markdown.trimmed().isEmpty()) {
        *error = QStringLiteral("the document is empty");
        return false;
    }
    document->clear();
    document->setDefaultFont(bodyFont);
    document->setUseDesignMetrics(true);
    // The page margins already come from the page layout, so the document's own margin would be
    // added on top of them.
    document->setDocumentMargin(0);
    document->setIndentWidth(Points(14));
    document->documentLayout()->setPaintDevice(layoutDevice.get());
    // GitHub's dialect without its autolinks: addresses in the manual are
    // examples, not links to follow.
    constexpr int autolinks = 0x0004 | 0x0008 | 0x0400;
    document->setMarkdown(markdown, QTextDocument::MarkdownFeatures(
                                        QTextDocument::MarkdownDialectGitHub & ~autolinks));

    // The first level 1 heading becomes the title in the footer and the PDF properties. Clearing
    // first keeps an earlier document's title from lingering when there is no such heading.
    title.clear();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 1) {
            title = block.text().trimmed();
            break;
        }
    }

    // The order matters: styling changes block heights, the page size then sets the breaks, and
    // only after that can headings be checked against their page.
    ApplyPrintStyle();
    const QRectF paintRect = layoutDevice->pageLayout().paintRectPixels(resolution);
    bodySize = QSizeF(paintRect.width(), paintRect.height() - Millimetres(footerHeightMm));
    document->setPageSize(bodySize);
    KeepHeadingsWithText();
    return true;
}

int CManualRenderer::PageCount() const
{
    return document->pageCount();
}

// One pass over the blocks: the importer's spacing is meant for a screen,
// with paragraphs close together and headings only a little larger.
void CManualRenderer::ApplyPrintStyle()
{
    const QFont codeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (InTable(block)) {
            format.setTopMargin(0);
            format.setBottomMargin(0);
        } else if (const int level = format.headingLevel(); level > 0) {
            // For level 2 the margins are 16 pt and 6 pt, which is about 21 px above and 8 px
            // below.
            const HeadingStyle style = HeadingFor(level);
            format.setTopMargin(Points(style.spaceBefore));
            format.setBottomMargin(Points(style.spaceAfter));
            QTextCharFormat text;
            text.setFontPointSize(style.pointSize);
            text.setFontWeight(QFont::Bold);
            text.setForeground(headingColor);
            MergeCharFormatOfBlock(*document, block, text);
        } else if (IsCode(block)) {
            // A three-line listing gets 2 pt above its first line, 8 pt below its last and nothing
            // between, so it reads as one box. Code blocks that directly follow each other count
            // as one listing.
            const bool firstLine = !block.previous().isValid() || !IsCode(block.previous());
            const bool lastLine = !block.next().isValid() || !IsCode(block.next());
            format.setBackground(codeBackground);
            format.setLeftMargin(Points(6));
            format.setTopMargin(firstLine ? Points(2) : 0);
            format.setBottomMargin(lastLine ? Points(8) : 0);
            format.setNonBreakableLines(true);
            QTextCharFormat text;
            // Copies just the properties the system font sets explicitly. The size is then set to
            // 9.5 - 1 = 8.5 pt, whatever size the system font has.
            text.setFont(codeFont, QTextCharFormat::FontPropertiesSpecifiedOnly);
            text.setFontPointSize(bodyFont.pointSizeF() - 1);
            MergeCharFormatOfBlock(*document, block, text);
        } else if (QTextList* list = block.textList()) {
            // The wider gap after the last item, 6 pt against 2.5 pt, matches the space below a
            // paragraph.
            const bool lastItem = list->itemNumber(block) == list->count() - 1;
            format.setTopMargin(0);
            format.setBottomMargin(Points(lastItem ? 6 : 2.5));
        } else {
            format.setTopMargin(0);
            format.setBottomMargin(Points(6));
        }
        // Code keeps single spacing, so its tint runs on from line to line.
        format.setLineHeight(IsCode(block) ? 100 : 118, QTextBlockFormat::ProportionalHeight);
        // The format began as a copy of the block's own, so heading level, code properties and
        // indents are kept, which the later checks depend on.
        QTextCursor(block).setBlockFormat(format);

        // Inline code: a tint keeps it apart from the sentence around it.
        // The spans are gathered first: a format change invalidates the
        // fragment iterator.
        if (IsCode(block))
            continue;
        // Table cells and headings come through here too, so inline code is tinted there as well.
        QList<std::pair<int, int>> spans;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().fontFixedPitch())
                spans.append({fragment.position(), fragment.position() + fragment.length()});
        }
        QTextCharFormat tint;
        tint.setBackground(codeBackground);
        for (const auto& [from, to] : spans) {
            QTextCursor cursor(document.get());
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(tint);
        }
    }
    // Visits direct children of the root frame; a table nested inside another frame is not
    // restyled.
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            StyleTable(*table, bodyFont);
    }
}

// A heading left alone at the foot of a page moves to the next one, with the
// text it introduces.
void CManualRenderer::KeepHeadingsWithText()
{
    const qreal pageHeight = bodySize.height();
    // Room for about three lines of body text. On a 1000 px page, a heading from 1940 to 1960 with
    // 45 px of following room would need 2005, past the page end at 2000, so it moves.
    const qreal followingRoom = 3 * QFontMetricsF(bodyFont, layoutDevice.get()).lineSpacing();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Goes from front to back and asks the layout afresh for each heading, because a break added
    // earlier shifts everything after it.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() == 0 || InTable(block) ||
            format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        const qreal pageTop = std::floor(rect.top() / pageHeight) * pageHeight;
        // A heading already at the top gains nothing from another break, which would just leave an
        // empty page before it. The 1 px allowance absorbs rounding.
        const bool atTopOfPage = rect.top() - format.topMargin() <= pageTop + 1;
        if (!atTopOfPage && rect.bottom() + followingRoom > pageTop + pageHeight) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            // A format change relays out only part of a paginated document
            // and can leave the blocks between later tables without lines.
            document->markContentsDirty(0, document->characterCount());
        }
    }
}

// Draws one page, counted from 0. The painter's origin must be the top left corner of the
// printable area and its unit one layout pixel.
void CManualRenderer::PaintPage(QPainter& painter, int page) const
{
    const qreal pageHeight = bodySize.height();
    painter.save();
    // The document is one tall strip, with page n starting at n * pageHeight. The clip is set
    // after the translation, so it is in document coordinates and keeps neighbouring pages out of
    // the footer.
    const QRectF clip(0, page * pageHeight, bodySize.width(), pageHeight);
    painter.translate(0, -clip.top());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    document->documentLayout()->draw(&painter, context);
    painter.restore();

    // The rule lies 10 - 6 = 4 mm below the body. The text box starts 1.5 mm lower and is 4.5 mm
    // high, ending exactly at the bottom of the printable area.
    const qreal footerTop = pageHeight + Millimetres(footerHeightMm) - Millimetres(6);
    painter.save();
    painter.setPen(QPen(ruleColor, Points(0.5)));
    painter.drawLine(QPointF(0, footerTop), QPointF(bodySize.width(), footerTop));
    painter.setFont(footerFont);
    painter.setPen(footerColor);
    const QRectF footer(0, footerTop + Millimetres(1.5), bodySize.width(), Millimetres(4.5));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop, title);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(PageCount()));
    painter.restore();
}

// Paints onto a fresh writer with the layout device's page setup. A failure partway returns false,
// but whatever has reached the device by then stays there.
bool CManualRenderer::WritePdf(QIODevice& device, QString* error) const
{
    QPdfWriter writer(&device);
    SetUpPage(writer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("make-manual"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("cannot start the PDF output");
        return false;
    }
    // Starting the painter opens the first page, so a new one is requested from the second on.
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0 && !writer.newPage()) {
            *error = QStringLiteral("cannot start page %1").arg(page + 1);
            return false;
        }
        PaintPage(painter, page);
    }
    // Ended explicitly, because the destructor would end it too but couldn't report a failure.
    if (!painter.end()) {
        *error = QStringLiteral("cannot finish the PDF output");
        return false;
    }
    return true;
}

// Writes page-01.png, page-02.png and so on, creating the folder when needed. Stops at the first
// image that can't be saved and leaves the earlier ones in place.
bool CManualRenderer::WritePageImages(const QString& folder, QString* error) const
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    const QPageLayout page = layoutDevice->pageLayout();
    const QRectF full = page.fullRectPixels(resolution);
    const QRectF paint = page.paintRectPixels(resolution);
    for (int index = 0; index < PageCount(); ++index) {
        QImage image((full.size() * imageScale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(imageScale, imageScale);
            // An image starts at the paper's corner, while a PDF painter starts inside the
            // margins, so the margins are added here. Coming after the scale, the shift is in
            // layout pixels: 22 mm is about 83 px, or 166 in the image.
            painter.translate(paint.topLeft());
            PaintPage(painter, index);
        }
        const QString path = QDir(folder).filePath(
            QStringLiteral("page-%1.png").arg(QString::number(index + 1).rightJustified(2, u'0')));
        if (!image.save(path)) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}
