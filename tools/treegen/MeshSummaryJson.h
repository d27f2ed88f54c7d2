#pragma once
// JSON fields describing a tree's bark and leaf meshes, for the summary that
// arbolith-treegen prints (each line "  \"name\": value,").
#include <string>

class Tree;

std::string MeshSummaryJsonFields(const Tree& tree);
