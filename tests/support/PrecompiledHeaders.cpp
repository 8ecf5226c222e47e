// The program that precompiles the headers the test programs of one kind read first (see
// tests/CMakeLists.txt); it is never run.
int main()
{
    return 0;
}
