#pragma once
// Runs arbolith-treegen as a user would and collects its output.
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct TreegenRun {
    int status;
    std::string out;  // standard output and standard error
};

inline TreegenRun RunTreegenTool(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" + std::string(ARBOLITH_TREEGEN) + "' " + arguments + " 2>&1";
    TreegenRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
