// Placeholder until Tavset is built.
int main() { return 0; }
