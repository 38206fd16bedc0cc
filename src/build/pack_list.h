#pragma once
// Packs a finished list through every Pack line named by packer. The list file is
// deleted only when every run succeeded and the final file exists; otherwise it is
// kept under its name and the console says so.
void PackList(const char* packer, const char* listFile, const char* finalFile);
