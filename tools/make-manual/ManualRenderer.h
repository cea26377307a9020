#pragma once

// Lays a Markdown document out on A4 pages and paints it into a PDF (the
// user manual beside the module), or into page images for proofreading.

#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>

class QBuffer;
class QIODevice;
class QPainter;
class QPdfWriter;
class QTextDocument;

class CManualRenderer
{
public:
    CManualRenderer();
    ~CManualRenderer();
    CManualRenderer(const CManualRenderer&) = delete;
    CManualRenderer& operator=(const CManualRenderer&) = delete;

    // Parses the text and paginates it. False, with a reason, when there is
    // nothing to print.
    bool Load(const QString& markdown, QString* error);

    // The first level-1 heading: the PDF's title and the running footer.
    int PageCount() const;

    // Writes every page as PDF into the device. False, with a reason, when
    // the device cannot take the output.
    bool WritePdf(QIODevice& device, QString* error) const;
    // Writes page-01.png, page-02.png, ... into the folder.
    bool WritePageImages(const QString& folder, QString* error) const;

private:
    void ApplyPrintStyle();
    void KeepHeadingsWithText();
    void PaintPage(QPainter& painter, int page) const;

    void SetUpPage(QPdfWriter& writer) const;

    // The layout measures text on a PDF device like the one it is written
    // to, so that lines break at the same places; nothing is painted on it.
    std::unique_ptr<QBuffer> scratch;
    std::unique_ptr<QPdfWriter> layoutDevice;
    std::unique_ptr<QTextDocument> document;
    QFont bodyFont;
    QFont footerFont;
    QSizeF bodySize; // one page's text area in layout pixels
    QString title;
};
