#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class CTessalyExtension;

// Links into the designer's disk in the forms people write on Linux: a file
// address with slashes ("file:///home/me/price-list.pdf", also
// "file:///C:/docs/a.pdf") and a bare absolute path
// ("/home/me/price-list.pdf"). The module copies and rewrites only the
// stored form, "file://" and a path with backslashes, so for one publish run
// the host gives such links that form and afterwards their own text again:
// they are copied and linked as any file link is, and the object's stored
// bytes never change.
class CLocalFileLinks
{
public:
    // Rewrites the object's links; `siteDir` is the folder being published
    // (empty for a single page), whose own addresses from its top are left
    // alone.
    CLocalFileLinks(CTessalyExtension& object, const QString& siteDir);
    ~CLocalFileLinks();
    CLocalFileLinks(const CLocalFileLinks&) = delete;
    CLocalFileLinks& operator=(const CLocalFileLinks&) = delete;

    // One line each: links into the local disk that no stored form can name
    // (a file name with a backslash). They are not copied, and are empty for
    // the run, so that the page never names the disk.
    const QStringList& Refused() const { return refused; }
    // By link number, the own text of each link given another form.
    QHash<int, QString> OwnTexts() const { return ownTexts; }

    // The stored form of `link` when it leads into the local disk in
    // another form; empty when it does not, or is in that form already.
    // `reason` says why a link into the disk has no stored form.
    static QString StoredForm(const QString& link, const QString& siteDir, QString* reason);

private:
    CTessalyExtension& object;
    QHash<int, QString> ownTexts;
    QStringList refused;
};
