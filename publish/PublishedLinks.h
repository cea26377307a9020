#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class CTessalyExtension;

struct CLinkedFilesReport
{
    QStringList lines; // one a file copied or a link left out, in link order
    // Links whose file is not in the publish folder: the page's link leads
    // nowhere (or to another file), which the run counts as a failure.
    int notCopied = 0;
};

// The linked files of one publish run, as a host sees them through the
// interface: the links are read once, in order; a link whose copy would
// replace one of the host's own files is held back; the object copies the
// rest (CopyFiles); then every file copied and every file link left out is
// listed, one line each, in link order. A held-back link whose file is there
// already with the same bytes (a folder published again in place) is
// neither.
//
// `hostFiles`: paths of the files the host writes into the publish folder,
// and of the object file being published. No copy replaces one of them, also
// not through a subfolder that is a symbolic link back into the folder. The
// held-back links are blanked with SetURL only while CopyFiles runs and get
// their text back afterwards, so the object's settings come out as they went
// in.
//
// `linkTexts`: by link number, the text to name a link by where the host
// gave it another form for the run (CLocalFileLinks).
CLinkedFilesReport PublishLinkedFiles(CTessalyExtension& object, const QString& outDir,
                                      const QStringList& publishFolders,
                                      const QStringList& hostFiles,
                                      const QHash<int, QString>& linkTexts = {});
