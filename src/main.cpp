/*
 * The program's entry: processEntry's result becomes the exit status.
 */
#include "entry.hpp"

int main(int argc, char** argv, char** envp) { return tolvek::processEntry(argc, argv, envp); }
