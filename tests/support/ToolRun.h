#pragma once
// Runs a command-line tool as a user would and collects its output.
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct ToolRun {
    int status;
    std::string out;  // standard output and standard error
};

inline ToolRun RunTool(const std::string& tool, const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" + tool + "' " + arguments + " 2>&1";
    ToolRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
