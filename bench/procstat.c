/* Samples another Windows process's resources for the soak run: handle
 * count, GDI and USER object counts, memory, CPU time.
 *
 *   procstat [--every SECONDS] [--samples N] (--exe NAME | --title TEXT | PID)
 *   procstat --self-test
 *
 * Prints one line of key=value pairs per sample (-1 where a figure cannot be
 * had) and stops when the process ends or after N samples (0, the default,
 * means until it ends).
 *
 * Wine 8 gives less than Windows about another process: GetGuiResources is a
 * stub that returns 0, GetProcessHandleCount fails, private bytes read 0 and
 * the CPU times are not the process's. So stand-ins are printed beside them:
 * `gdi_table` counts the used entries of the process's GDI handle table (the
 * one its PEB points to), `windows` counts its windows (top-level, child and
 * message-only), and `handles` falls back to the system's handle list. The
 * working set is right (the process's resident memory); the bench scripts
 * take CPU time from Linux's /proc.
 * --self-test checks the stand-ins against objects this program makes. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* GDI handle table entry as kept in the process (24 bytes on 64-bit). */
typedef struct {
  ULONGLONG object;
  ULONG owner;
  USHORT unique;
  UCHAR type;
  UCHAR flags;
  ULONGLONG user_pointer;
} GdiEntry;

enum { kGdiEntries = 0x10000, kPebGdiTable = 0xF8 };

typedef NTSTATUS(NTAPI* QueryProcess)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
typedef NTSTATUS(NTAPI* QuerySystem)(ULONG, PVOID, ULONG, PULONG);

/* One entry of the system-wide handle list (SystemHandleInformation). */
typedef struct {
  ULONG owner_pid;
  UCHAR object_type;
  UCHAR flags;
  USHORT value;
  PVOID object;
  ULONG access;
} SystemHandle;

enum { kSystemHandleInformation = 16 };
#define STATUS_INFO_LENGTH_MISMATCH_ ((NTSTATUS)0xC0000004L)

static FARPROC ntdll(const char* name) { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name); }

/* Entries of `pid` in the system's handle list, or -1. */
static long listed_handles(DWORD pid) {
  QuerySystem query = (QuerySystem)(void*)ntdll("NtQuerySystemInformation");
  ULONG size = 1 << 16;
  void* buffer = NULL;
  NTSTATUS status;
  long count = -1;
  if (!query) return -1;
  for (;;) {
    buffer = malloc(size);
    if (!buffer) return -1;
    status = query(kSystemHandleInformation, buffer, size, NULL);
    if (status != STATUS_INFO_LENGTH_MISMATCH_) break;
    free(buffer);
    size *= 2;
  }
  if (status == 0) {
    ULONG entries = *(ULONG*)buffer;
    /* The entries follow the count at pointer alignment. */
    SystemHandle* h = (SystemHandle*)((char*)buffer + sizeof(void*));
    count = 0;
    for (ULONG i = 0; i < entries; ++i)
      if (h[i].owner_pid == pid) ++count;
  }
  free(buffer);
  return count;
}

/* GetProcessHandleCount where it works (Windows); Wine fails it for other
 * processes, so there the system's handle list counts them. */
static long handle_count(HANDLE process, DWORD pid) {
  DWORD n = 0;
  if (GetProcessHandleCount(process, &n) && n > 0) return (long)n;
  return listed_handles(pid);
}

/* Used entries of the GDI handle table of `process`, or -1 when unreadable.
 * Entries are handed out from the start of the table, so the read stops at
 * the first block never used: reading the whole 1.5 MB table would make the
 * process's untouched pages resident and show as 1.5 MB more memory. */
static long gdi_table_count(HANDLE process) {
  enum { kBlock = 512 };
  static GdiEntry block[kBlock];
  static const GdiEntry unused;
  QueryProcess query = (QueryProcess)(void*)ntdll("NtQueryInformationProcess");
  PROCESS_BASIC_INFORMATION info;
  ULONGLONG table = 0;
  SIZE_T got = 0;
  long used = 0;
  if (!query || query(process, ProcessBasicInformation, &info, sizeof info, NULL) != 0) return -1;
  if (!ReadProcessMemory(process, (char*)info.PebBaseAddress + kPebGdiTable, &table, sizeof table, &got) ||
      !table)
    return -1;
  for (int start = 0; start < kGdiEntries; start += kBlock) {
    BOOL touched = FALSE;
    if (!ReadProcessMemory(process, (void*)(ULONG_PTR)(table + start * sizeof(GdiEntry)), block,
                           sizeof block, &got))
      break;
    for (int i = 0; i < kBlock; ++i) {
      if (block[i].type != 0) ++used;
      if (memcmp(&block[i], &unused, sizeof unused) != 0) touched = TRUE;
    }
    if (!touched) break;
  }
  return used;
}

typedef struct {
  DWORD pid;
  long count;
} WindowCount;

static BOOL CALLBACK count_child(HWND hwnd, LPARAM lp) {
  (void)hwnd;
  ++((WindowCount*)lp)->count;
  return TRUE;
}

static void count_if_owned(HWND hwnd, WindowCount* c) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != c->pid) return;
  ++c->count;
  EnumChildWindows(hwnd, count_child, (LPARAM)c);
}

static BOOL CALLBACK count_top(HWND hwnd, LPARAM lp) {
  count_if_owned(hwnd, (WindowCount*)lp);
  return TRUE;
}

static long window_count(DWORD pid) {
  WindowCount c = {pid, 0};
  HWND h = NULL;
  EnumWindows(count_top, (LPARAM)&c);
  while ((h = FindWindowExW(HWND_MESSAGE, h, NULL, NULL)) != NULL) count_if_owned(h, &c);
  return c.count;
}

static DWORD pid_of_exe(const wchar_t* name) {
  DWORD pid = 0;
  PROCESSENTRY32W e;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  e.dwSize = sizeof e;
  for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e))
    if (_wcsicmp(e.szExeFile, name) == 0) pid = e.th32ProcessID;
  CloseHandle(snap);
  return pid;
}

static DWORD pid_of_title(const wchar_t* title) {
  DWORD pid = 0;
  HWND h = FindWindowW(NULL, title);
  if (h) GetWindowThreadProcessId(h, &pid);
  return pid;
}

static double ms_of(FILETIME t) {
  ULARGE_INTEGER u;
  u.LowPart = t.dwLowDateTime;
  u.HighPart = t.dwHighDateTime;
  return u.QuadPart / 10000.0;
}

/* One line of figures; returns FALSE once the process has ended. */
static BOOL sample(HANDLE process, DWORD pid, ULONGLONG t0) {
  DWORD code = 0;
  PROCESS_MEMORY_COUNTERS_EX mem;
  FILETIME created, ended, kernel, user;
  double cpu = -1;
  if (!GetExitCodeProcess(process, &code) || code != STILL_ACTIVE) return FALSE;
  memset(&mem, 0, sizeof mem);
  mem.cb = sizeof mem;
  GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&mem, sizeof mem);
  if (GetProcessTimes(process, &created, &ended, &kernel, &user)) cpu = ms_of(kernel) + ms_of(user);
  printf("t_ms=%llu pid=%lu handles=%ld gdi=%lu user=%lu gdi_table=%ld windows=%ld "
         "working_set_kb=%llu private_kb=%llu cpu_ms=%.1f\n",
         GetTickCount64() - t0, pid, handle_count(process, pid), GetGuiResources(process, GR_GDIOBJECTS),
         GetGuiResources(process, GR_USEROBJECTS), gdi_table_count(process), window_count(pid),
         (unsigned long long)mem.WorkingSetSize / 1024, (unsigned long long)mem.PrivateUsage / 1024, cpu);
  fflush(stdout);
  return TRUE;
}

/* The stand-in counts must follow objects created and deleted here. */
static int self_test(void) {
  enum { kObjects = 50 };
  HBRUSH brushes[kObjects];
  HANDLE events[kObjects];
  HANDLE self = GetCurrentProcess();
  const DWORD pid = GetCurrentProcessId();
  long gdi0 = gdi_table_count(self), handles0 = listed_handles(pid), gdi1, handles1, gdi2, handles2;
  for (int i = 0; i < kObjects; ++i) {
    brushes[i] = CreateSolidBrush(RGB(i, 0, 0));
    events[i] = CreateEventW(NULL, TRUE, FALSE, NULL);
  }
  gdi1 = gdi_table_count(self);
  handles1 = listed_handles(pid);
  for (int i = 0; i < kObjects; ++i) {
    DeleteObject(brushes[i]);
    CloseHandle(events[i]);
  }
  gdi2 = gdi_table_count(self);
  handles2 = listed_handles(pid);
  printf("gdi_table %ld, with %d brushes %ld, after %ld\n", gdi0, kObjects, gdi1, gdi2);
  printf("handles %ld, with %d events %ld, after %ld\n", handles0, kObjects, handles1, handles2);
  return gdi0 >= 0 && gdi1 - gdi0 == kObjects && gdi2 == gdi0 && handles0 >= 0 &&
                 handles1 - handles0 == kObjects && handles2 == handles0
             ? 0
             : 1;
}

int wmain(int argc, wchar_t** argv) {
  double every = 5;
  long samples = 0;
  DWORD pid = 0;
  for (int i = 1; i < argc; ++i) {
    if (wcscmp(argv[i], L"--self-test") == 0) return self_test();
    if (wcscmp(argv[i], L"--every") == 0 && i + 1 < argc) every = _wtof(argv[++i]);
    else if (wcscmp(argv[i], L"--samples") == 0 && i + 1 < argc) samples = _wtol(argv[++i]);
    else if (wcscmp(argv[i], L"--exe") == 0 && i + 1 < argc) pid = pid_of_exe(argv[++i]);
    else if (wcscmp(argv[i], L"--title") == 0 && i + 1 < argc) pid = pid_of_title(argv[++i]);
    else pid = wcstoul(argv[i], NULL, 10);
  }
  if (!pid) {
    fprintf(stderr, "procstat: no such process\n");
    return 2;
  }
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) {
    fprintf(stderr, "procstat: cannot open process %lu (error %lu)\n", pid, GetLastError());
    return 2;
  }
  ULONGLONG t0 = GetTickCount64();
  for (long n = 0; samples == 0 || n < samples; ++n) {
    if (n > 0) Sleep((DWORD)(every * 1000));
    if (!sample(process, pid, t0)) break;
  }
  CloseHandle(process);
  return 0;
}
