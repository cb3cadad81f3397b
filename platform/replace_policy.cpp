/*
 * Supplies shared pieces of a whole-file replacement: the temporary's name, the gathered bytes and
 * the failures. The ReplaceFailures methods start from Base, which fills in the place, add what
 * their kind needs, and leave the wording to ReplaceReason.
 */
#include "replace_policy.h"

#include <utility>

namespace orvane::platform::detail {

// "notes.txt" becomes ".notes.txt.saving". name must be a bare file name, since the dot goes
// before its first character.
std::string TemporaryNameFor(std::string_view name) { return "." + std::string(name) + ".saving"; }

std::optional<std::string> Gather(ByteSource& source)
{
    std::string bytes;
    for (;;) {
        const std::optional<std::string_view> piece = source.Next();
        if (!piece)
            return std::nullopt;
        // An empty piece is the end; a missing one above means failure, and the bytes gathered so
        // far are dropped.
        if (piece->empty())
            return bytes;
        bytes += *piece;
    }
}

Failure SourceStopped() { return Fail("the text to write was not made whole"); }

ReplaceFailures::ReplaceFailures(std::string directory, std::string link)
    : directory_(std::move(directory)), link_(std::move(link))
{}

ReplaceFailure ReplaceFailures::Base(Kind kind, std::string system) const
{
    // The place is copied, not moved, so one object can report several failures.
    return ReplaceFailure{kind, directory_, link_, std::move(system), {}, {}};
}

Failure ReplaceFailures::Of(Kind kind, std::string system) const
{
    return ReplaceReason(Base(kind, std::move(system)));
}

Failure ReplaceFailures::NotRegular(std::string what) const
{
    ReplaceFailure failure = Base(Kind::NotRegular, {});
    failure.what = std::move(what);
    return ReplaceReason(failure);
}

Failure ReplaceFailures::TemporaryTaken(std::string temporary) const
{
    ReplaceFailure failure = Base(Kind::TemporaryTaken, {});
    failure.what = std::move(temporary);
    return ReplaceReason(failure);
}

Failure ReplaceFailures::NotRestored(std::string system, std::string restore) const
{
    ReplaceFailure failure = Base(Kind::NotRestored, std::move(system));
    failure.restore = std::move(restore);
    return ReplaceReason(failure);
}

Failure ReplaceFailures::Busy() const { return Of(Kind::Busy, {}); }

}  // namespace orvane::platform::detail
