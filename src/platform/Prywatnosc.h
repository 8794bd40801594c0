// Files and folders that the tool and the programs it starts create are its user's alone. Plain C++
// (no Qt).
#pragma once

namespace zapasnik::platforma {

// Called first thing in main(). On Linux it sets the process's umask to 077, so that every file this
// process creates is readable by its owner only (0600, folders 0700) whatever umask the session gave,
// and the children it starts (gbak) inherit that; existing files keep their permissions. On Windows new
// files take the access rights of their folder and nothing is changed.
void TylkoDlaWlasciciela();

} // namespace zapasnik::platforma
