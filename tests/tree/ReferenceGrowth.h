#pragma once

class Tree;

// A second, deliberately literal implementation of growth: recursive walks,
// ancestor and first-child-chain walks on every decision, no cached figures.
// Tests compare the generator's segments and draws with it.
void GrowByTheBook(Tree& tree);
