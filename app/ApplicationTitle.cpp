#include "app/ApplicationTitle.h"

#include <algorithm>

QString TitleFromProgramFile(const QString& programFile) {
#ifdef Q_OS_WIN
    const qsizetype folderEnd =
        std::max({programFile.lastIndexOf(u'\\'), programFile.lastIndexOf(u'/'),
                  programFile.lastIndexOf(u':')});
#else
    const qsizetype folderEnd = programFile.lastIndexOf(u'/');
#endif
    QString name = programFile.mid(folderEnd + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // The first character may take two UTF-16 units; it stays whole and as it is.
    const qsizetype firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(firstLength) + name.mid(firstLength).toLower();
}
