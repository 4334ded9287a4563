#include <cstdio>

int main() {
  std::puts("znmrplns");
  return 0;
}
