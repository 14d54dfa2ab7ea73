// Linked into a test build of the program only: the global allocation
// functions, replaced so that a test can fail any one allocation of a whole
// session, as memory running out would.
//
//   AD_FAIL_ALLOCATION=<n>      the n-th allocation (from 1) fails: the
//                               throwing forms throw std::bad_alloc, the
//                               nothrow forms return null
//   AD_FAIL_KIND=library        instead, the n-th allocation raises a fault
//                               inside the C++ library (the value of an
//                               empty optional): thrown where there are
//                               exceptions, the library's own abort where
//                               there are none
//   AD_ALLOCATION_COUNT=<file>  at exit, the number of allocations made is
//                               written to file
//
// Aligned forms are left to the library: nothing here asks for them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace {

class AllocationWalk {
 public:
  AllocationWalk() {
    if (const char* failing = std::getenv("AD_FAIL_ALLOCATION")) {
      failing_ = std::strtoul(failing, nullptr, 10);
    }
    count_file_ = std::getenv("AD_ALLOCATION_COUNT");
    const char* kind = std::getenv("AD_FAIL_KIND");
    library_fault_ = kind != nullptr && std::strcmp(kind, "library") == 0;
  }
  AllocationWalk(const AllocationWalk&) = delete;
  AllocationWalk& operator=(const AllocationWalk&) = delete;
  ~AllocationWalk() {
    if (count_file_ == nullptr) {
      return;
    }
    if (std::FILE* file = std::fopen(count_file_, "w")) {
      std::fprintf(file, "%lu\n", count_);
      std::fclose(file);
    }
  }

  // Counts one allocation; false when it is the one to fail.
  bool allow() { return ++count_ != failing_; }
  // Whether that one raises the library's fault rather than fail.
  bool library_fault() const { return library_fault_; }

 private:
  bool library_fault_ = false;
  unsigned long failing_ = 0;  // 0: none fails
  unsigned long count_ = 0;
  const char* count_file_ = nullptr;
};

AllocationWalk& walk() {
  static AllocationWalk instance;
  return instance;
}

void* allocate(std::size_t size) noexcept {
  if (!walk().allow()) {
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

// As the library's own: the new handler, where one is set (it may end the
// program), else std::bad_alloc; without exceptions, std::abort.
void* allocate_or_throw(std::size_t size) {
  for (;;) {
    if (void* const memory = allocate(size)) {
      return memory;
    }
    if (walk().library_fault()) {
      const std::optional<std::size_t> none;
      size = none.value();  // the library's fault: never returns
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
#if defined(__cpp_exceptions)
      throw std::bad_alloc();
#else
      std::abort();
#endif
    }
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
