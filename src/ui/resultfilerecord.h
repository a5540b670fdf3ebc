#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QByteArray>

#include "channelwidth.h"

namespace ui {

/// The spectrum result file of the main window: each completed draw writes it, and the data
/// export reads it back from where it lies and checks it against the digest held here, so that
/// it exports only the file of the spectrum on show.
///
/// Holds the path of the last write, the SHA-256 of its text and the channel width of its
/// spectrum; holds nothing before the first write and after `forget`.
class ResultFileRecord final
{
public:
    /// Writes `text`, the result file text of a spectrum of `width`, to `path` through a
    /// temporary name renamed into place, and holds it. A failed write throws `CalcError`
    /// (`ResultWrite`) and leaves the file on disk and this record as they were.
    void write(const std::filesystem::path &path, const std::string &text,
               calc::ChannelWidth width);

    /// Holds nothing any more: the file on disk belongs to no spectrum on show.
    void forget();

    /// SHA-256 of the text written last; empty when nothing is held.
    QByteArray digest() const { return m_digest; }

    /// The channel width of the spectrum written last; none when nothing is held.
    std::optional<calc::ChannelWidth> width() const { return m_width; }

    /// Where the text was written last; empty when nothing is held.
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
    QByteArray m_digest;
    std::optional<calc::ChannelWidth> m_width;
};

} // namespace ui
