#pragma once
// Packs a finished list through every Pack line named by packer. The list file is
// deleted only when every run succeeded and the final file exists; otherwise it is
// kept under its name, the console says so and the result is -1. No matching
// Pack line: the list stays under its name, 0.
int PackList(const char* packer, const char* listFile, const char* finalFile);
