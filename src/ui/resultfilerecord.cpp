/*
 * Writes a result file and keeps its path, SHA-256 digest and channel width until forget.
 */
#include "resultfilerecord.h"

#include <QCryptographicHash>

#include "resultfile.h"

namespace ui {

void ResultFileRecord::write(const std::filesystem::path &path, const std::string &text,
                             calc::ChannelWidth width)
{
    // Written before any member changes, so a throw leaves the old record intact.
    calc::writeFileAtomically(path, text, calc::ErrorKind::ResultWrite);
    m_path = path;
    m_digest = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                        QCryptographicHash::Sha256);
    m_width = width;
}

void ResultFileRecord::forget()
{
    m_path.clear();
    m_digest.clear();
    m_width.reset();
}

} // namespace ui
