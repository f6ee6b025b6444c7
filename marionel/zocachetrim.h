#pragma once

#include <QString>

// Keeps an entry folder of the render cache in use while it lives, across
// processes: a shared lock on its info.json, which trimming must take
// exclusively before it removes the folder.
class ZoCacheUse
{
public:
    explicit ZoCacheUse(const QString &folder);
    ~ZoCacheUse();
    ZoCacheUse(const ZoCacheUse &) = delete;
    ZoCacheUse &operator=(const ZoCacheUse &) = delete;

private:
    int m_fd = -1;
};

namespace ZoCacheTrim {

// The sizes of the files under a folder, its subfolders' included.
qint64 bytesUnder(const QString &folder);

// The bytes the entries may take: VORPANE_RENDER_CACHE_LIMIT (bytes, or with
// a K, M or G), else 2 GiB.
qint64 limit();
// Removes from the entries folder what no one uses: building folders older
// than a day, entries unused for a week, every entry of a deck but the one
// used last, then the least recently used entries while all take more than
// limit().
void trim(const QString &entries);

} // namespace ZoCacheTrim
