// The baseline of the start-up timing: the least a C++ program linked like slownie does.
#include <iostream>

int main() {
  std::cout << "hello world\n";
  return 0;
}
