// Keeps a folder library valid while its folder is still empty.
