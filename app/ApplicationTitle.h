#pragma once

#include <QString>

// The application's title, formed from the program file's name: the folder is
// dropped, the name is cut before its first full stop, and every character
// after the first is lower-cased (VIDEO.EXE gives "Video").
QString TitleFromProgramFile(const QString& programFile);
