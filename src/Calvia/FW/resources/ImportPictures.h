#pragma once

// Registers the import panel's pictures (view switch and expand-all arrows).
void InitImportPictures();
