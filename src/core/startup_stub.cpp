// Temporary entry until start-up lands.
int KestranMain(int, char**) { return 0; }
