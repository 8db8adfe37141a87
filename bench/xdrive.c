// SPDX-License-Identifier: GPL-2.0-or-later
/* xdrive: the benchmark suite's hands on an X display (Xvfb). It starts a program and times its
 * first mapped window, and sends key presses and clicks through XTest, printing the moment each
 * press was sent (CLOCK_MONOTONIC nanoseconds, the clock of the program's latency probe).
 *
 *   xdrive start [--present LOG] -- CMD ARGS...   time to the first window mapped and, with the
 *                                                 probe's LOG, to the first graphics frame presented
 *                                                 while a space key is sent every 2 ms; then ends CMD
 *   xdrive keys N INTERVAL_MS KEYSYM...           N presses cycling through the key names
 *   xdrive clicks N INTERVAL_MS X1 Y1 X2 Y2       N left clicks alternating between two points given
 *                                                 in the program's 640x480 screen pixels
 *   xdrive focus                                  pointer into the program's window (keys go there)
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void sleep_until(long long deadline)
{
    struct timespec t = {deadline / 1000000000LL, deadline % 1000000000LL};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) != 0) {
    }
}

static Display *open_display(void)
{
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "xdrive: no display\n");
        exit(2);
    }
    return d;
}

/* The largest viewable top-level window: the program's, on a display of its own. */
static int find_window(Display *d, int *x, int *y, int *w, int *h)
{
    Window root = DefaultRootWindow(d), parent, *children = NULL;
    unsigned int count = 0;
    int found = 0, best = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) {
        return 0;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width * a.height > best) {
            best = a.width * a.height;
            *x = a.x;
            *y = a.y;
            *w = a.width;
            *h = a.height;
            found = 1;
        }
    }
    XFree(children);
    return found;
}

/* A point of the 640x480 picture in root coordinates, laid out as the program lays it out. */
static void to_root(Display *d, int sx, int sy, int *rx, int *ry)
{
    int x = 0, y = 0, w = 640, h = 480;
    find_window(d, &x, &y, &w, &h);
    int scale = w / 640 < h / 480 ? w / 640 : h / 480;
    int dw, dh;
    if (scale >= 1) {
        dw = 640 * scale;
        dh = 480 * scale;
    } else {
        dw = w < h * 4 / 3 ? w : h * 4 / 3;
        dh = dw * 3 / 4;
    }
    *rx = x + (w - dw) / 2 + (sx * dw + dw / 2) / 640;
    *ry = y + (h - dh) / 2 + (sy * dh + dh / 2) / 480;
}

static void focus(Display *d)
{
    int rx, ry;
    to_root(d, 320, 240, &rx, &ry);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XSync(d, False);
}

static void press_key(Display *d, KeyCode code)
{
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

/* The time of the first "present NS G 1" line in the probe's log, or 0. */
static long long graphics_presented(const char *log)
{
    FILE *f = fopen(log, "r");
    char line[256];
    long long t = 0, found = 0;
    char mode = 0;
    int on = 0;
    if (f == NULL) {
        return 0;
    }
    while (fgets(line, sizeof line, f) != NULL) {
        if (sscanf(line, "present %lld %c %d", &t, &mode, &on) == 3 && mode == 'G' && on == 1) {
            found = t;
            break;
        }
    }
    fclose(f);
    return found;
}

static int start(int argc, char **argv)
{
    const char *log = NULL;
    int i = 2;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (strcmp(argv[i], "--present") == 0 && i + 1 < argc) {
            log = argv[++i];
        }
    }
    if (i + 1 >= argc) {
        fprintf(stderr, "xdrive start: no command\n");
        return 2;
    }
    char **command = argv + i + 1;
    Display *d = open_display();
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const long long started = now_ns();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    long long mapped = 0, presented = 0;
    const long long deadline = started + 20000000000LL;
    while (mapped == 0 && now_ns() < deadline) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && mapped == 0) {
                mapped = now_ns();
            }
        }
        if (mapped == 0) {
            struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 5);
        }
    }
    if (mapped != 0 && log != NULL) {
        const KeyCode space = XKeysymToKeycode(d, XK_space);
        focus(d);
        while (presented == 0 && now_ns() < deadline) {
            press_key(d, space);
            sleep_until(now_ns() + 2000000LL);
            presented = graphics_presented(log);
        }
    }
    if (mapped != 0) {
        printf("mapped_ms %.3f\n", (mapped - started) / 1e6);
    }
    if (presented != 0) {
        printf("presented_ms %.3f\n", (presented - started) / 1e6);
    }
    /* SIGKILL: every program started here ends at once, whatever it does with SIGTERM. */
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    XCloseDisplay(d);
    return mapped != 0 ? 0 : 1;
}

static int keys(int argc, char **argv)
{
    if (argc < 5) {
        return 2;
    }
    const int n = atoi(argv[2]);
    const long long interval = atoll(argv[3]) * 1000000LL;
    const int names = argc - 4;
    if (names > 64) {
        return 2;
    }
    Display *d = open_display();
    KeyCode codes[64];
    for (int k = 0; k < names; ++k) {
        const KeySym sym = XStringToKeysym(argv[4 + k]);
        if (sym == NoSymbol) {
            fprintf(stderr, "xdrive: unknown key %s\n", argv[4 + k]);
            return 2;
        }
        codes[k] = XKeysymToKeycode(d, sym);
    }
    focus(d);
    long long next = now_ns();
    for (int i = 0; i < n; ++i) {
        sleep_until(next);
        const long long sent = now_ns();
        press_key(d, codes[i % names]);
        printf("%lld\n", sent);
        next = sent + interval;
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

static int clicks(int argc, char **argv)
{
    if (argc < 8) {
        return 2;
    }
    const int n = atoi(argv[2]);
    const long long interval = atoll(argv[3]) * 1000000LL;
    Display *d = open_display();
    int points[2][2];
    to_root(d, atoi(argv[4]), atoi(argv[5]), &points[0][0], &points[0][1]);
    to_root(d, atoi(argv[6]), atoi(argv[7]), &points[1][0], &points[1][1]);
    long long next = now_ns();
    for (int i = 0; i < n; ++i) {
        const int *p = points[i % 2];
        XTestFakeMotionEvent(d, -1, p[0], p[1], CurrentTime);
        XSync(d, False);
        sleep_until(next);
        const long long sent = now_ns();
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XFlush(d);
        printf("%lld\n", sent);
        sleep_until(sent + interval / 2);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XFlush(d);
        next = sent + interval;
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc >= 2 && strcmp(argv[1], "start") == 0) {
        return start(argc, argv);
    }
    if (argc >= 2 && strcmp(argv[1], "keys") == 0) {
        return keys(argc, argv);
    }
    if (argc >= 2 && strcmp(argv[1], "clicks") == 0) {
        return clicks(argc, argv);
    }
    if (argc >= 2 && strcmp(argv[1], "focus") == 0) {
        Display *d = open_display();
        focus(d);
        XCloseDisplay(d);
        return 0;
    }
    fprintf(stderr, "usage: xdrive start|keys|clicks|focus ...\n");
    return 2;
}
