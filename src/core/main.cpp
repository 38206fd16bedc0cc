// Entry point: start-up, then the command.
int KestranMain(int argc, char** argv);

int main(int argc, char** argv) { return KestranMain(argc, argv); }
