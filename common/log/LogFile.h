#pragma once

#include <QString>

class CLogLineStore;

// The saved log: UTF-8, one entry per line "yyyy-MM-dd HH:mm:ss.zzz  text" in
// local time. A line break inside a line starts a new row begun with a tab, so
// that every row without a time belongs to the entry above it. Bytes that are
// not UTF-8 are written as U+FFFD.
// Written with CFileReplacement: to a temporary file beside `path` renamed over
// it, so a failed save leaves an earlier file whole; where the folder takes no new
// file, in place, and `*pEarlierFileKept` (when given) is then false. False with
// `error` set when it fails.
bool SaveLogFile(const CLogLineStore& store, const QString& path, QString& error,
                 bool* pEarlierFileKept = nullptr);
