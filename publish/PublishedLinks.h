#pragma once

#include <QString>
#include <QStringList>

class CTessalyExtension;

// The linked files of one publish run, as a host sees them through the
// interface: the links are read once, in order; a link whose copy would
// replace one of the host's own files is held back; the object copies the
// rest (CopyFiles); then every file copied and every file link left out is
// listed, one line each, in link order.
//
// `hostFiles`: paths of the files the host writes into the publish folder,
// and of the object file being published. No copy replaces one of them, also
// not through a subfolder that is a symbolic link back into the folder. The
// held-back links are blanked with SetURL only while CopyFiles runs and get
// their text back afterwards, so the object's settings come out as they went
// in.
QStringList PublishLinkedFiles(CTessalyExtension& object, const QString& outDir,
                               const QStringList& publishFolders, const QStringList& hostFiles);
