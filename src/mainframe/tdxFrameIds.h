#pragma once
// Ids of the main window's own windows and menu entries that are not commands of the
// command table.
enum tdxFrameId : int {
    // Menu ids the catch-all router closes pages by: the active page, every page, every
    // page but the active one.
    ID_CLOSE_ACTIVE_PAGE = 2,
    ID_CLOSE_ALL_PAGES = 3,
    ID_CLOSE_OTHER_PAGES = 4,
    // The output pane's context menu.
    ID_OUTPUT_HIDE = 1000,
    ID_OUTPUT_CLEAR_ACTIVE = 1001,
    ID_OUTPUT_CLEAR_ALL = 1002,
    ID_OUTPUT_COPY = 1003,
    ID_OUTPUT_SCROLL = 1004,
    ID_MAIN_WINDOW = 6000,
    ID_SESSION_NOTEBOOK = 7000,
    ID_OUTPUT_LIST = 20005, // the second list of two follows it
    ID_STATUS_BAR = 20010,
};
