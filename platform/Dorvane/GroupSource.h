#pragma once

// Installs the client's group source into the client-logic library
// (quarrin::SetGroupSource): the groups and single elements are read over
// the communication layer (tirel::CGetAllGroupsComm,
// CGetGroupSingleElementComm), the group, element and alarm pushes are read
// from their bodies, and a camera's preview setting is written as one
// white-listed key of its "extInfo" through CGroupMgrInterface's
// modifyCameraExtInfo (whose refusal notice is shown over the main window).

namespace Dorvane {

void InstallGroupSource();
void UninstallGroupSource();

} // namespace Dorvane
