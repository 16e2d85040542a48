// SPDX-License-Identifier: MIT
// The options file's directory in a browser (an emscripten JS library). Where the browser
// grants the site storage the directory is kept in its IndexedDB (emscripten's IDBFS); where
// it refuses it (no IndexedDB, an open that throws or fails) the directory lives in memory for
// the visit, as a home the game cannot write does on the desktop, and every store answers as
// a directory that takes no file would. One store runs at a time: a store asked for while one
// runs is run once more after it, so that the browser ends up with the newest file. Once the
// browser keeps something of ours, the site asks it not to evict its storage.
mergeInto(LibraryManager.library, {
  $settings_store__deps: ["$FS", "$IDBFS"],
  $settings_store: {
    // The errno every store answers with when the browser keeps nothing for the visit; 0
    // while it keeps the directory.
    refused: 0,
    // The store (or load) under way, and the store to run once more after it.
    running: null,
    again: null,
    asked_to_keep: false,

    // The browser's IndexedDB, or null where it has none or refuses this page the use of it.
    indexed_db: function () {
      try {
        return typeof indexedDB !== "undefined" && indexedDB ? indexedDB : null;
      } catch (e) {
        return null;
      }
    },

    // The errno of a failed store or load: a quota the browser enforces, or a store that
    // took nothing.
    errno_of: function (error) {
      return error && error.name === "QuotaExceededError" ? {{{ cDefine("EDQUOT") }}}
                                                          : {{{ cDefine("EIO") }}};
    },

    // The page says, once, that this browser keeps no record (tell it as often as a store
    // fails).
    tell_page: function () {
      if (Module["noRecord"]) Module["noRecord"]();
    },

    // Asks the browser, once a visit, to keep the site's storage rather than evict it under
    // pressure, where it offers that.
    ask_to_keep: function () {
      if (settings_store.asked_to_keep) return;
      settings_store.asked_to_keep = true;
      try {
        const storage = navigator.storage;
        if (!storage || !storage.persist) return;
        (storage.persisted ? storage.persisted() : Promise.resolve(false))
          .then(function (kept) { return kept || storage.persist(); })
          .catch(function () { /* not here: the storage stays best effort */ });
      } catch (e) {
        /* the same */
      }
    },

    // One FS.syncfs; resolves to its error or null, never synchronously.
    sync: function (populate) {
      return new Promise(function (resolve) {
        try {
          FS.syncfs(populate, function (error) { resolve(error || null); });
        } catch (error) {
          resolve(error);
        }
      });
    },

    // Runs job (a function returning a promise) as the one under way.
    run: function (job) {
      const run = job().then(function (result) {
        settings_store.running = null;
        return result;
      });
      settings_store.running = run;
      return run;
    },

    // Fills the directory at path from the browser's store; resolves to 0, or to the errno a
    // refused store answers with. Whatever the browser does, the directory exists afterwards.
    load: function (path) {
      FS.mkdir(path);
      const refuse = function () {
        settings_store.refused = {{{ cDefine("EACCES") }}};
        settings_store.tell_page();
        return settings_store.refused;
      };
      Module["storeSettings"] = settings_store.store;
      if (!settings_store.indexed_db()) return Promise.resolve(refuse());
      settings_store.answer_aborts();
      FS.mount(IDBFS, {}, path);
      return settings_store.run(function () {
        return settings_store.sync(true).then(function (error) {
          if (error) return refuse();
          // What an earlier visit stored is the site's to keep.
          if (FS.readdir(path).length > 2) settings_store.ask_to_keep();
          return 0;
        });
      });
    },

    // Stores the directory in one IndexedDB transaction, after the store under way if there
    // is one; resolves to 0 or an errno.
    store: function () {
      if (settings_store.refused) return Promise.resolve(settings_store.refused);
      if (settings_store.running) {
        if (!settings_store.again)
          settings_store.again = settings_store.running.then(function () {
            settings_store.again = null;
            return settings_store.store();
          });
        return settings_store.again;
      }
      return settings_store.run(function () {
        return settings_store.sync(false).then(function (error) {
          if (!error) {
            settings_store.ask_to_keep();
            return 0;
          }
          // Over the quota, or refused at the store: the browser kept nothing of it.
          settings_store.tell_page();
          return settings_store.errno_of(error);
        });
      });
    },

    // IDBFS never answers a store whose transaction the browser aborts (one over the quota
    // commits nothing and fires no error): its callback is given the abort too, once.
    answer_aborts: function () {
      const reconcile = IDBFS.reconcile;
      IDBFS.reconcile = function (src, dst, callback) {
        let answered = false;
        const answer = function (error) {
          if (answered) return;
          answered = true;
          callback(error);
        };
        const db = src.type === "remote" ? src.db : dst.db;
        const transaction = db.transaction;
        db.transaction = function () {
          const t = transaction.apply(db, arguments);
          t.addEventListener("abort", function () {
            answer(t.error || new DOMException("The store was aborted", "AbortError"));
          });
          return t;
        };
        try {
          reconcile(src, dst, answer);
        } finally {
          delete db.transaction;
        }
      };
    },
  },

  // The settings' directory, filled from the browser's store; 0, or the errno of a refused
  // store (the directory then lives as long as the page). The game sleeps until the store
  // answers, and wakes as from any other sleep.
  load_settings_dir__deps: ["$settings_store", "$callUserCallback"],
  load_settings_dir: function (dir) {
    return Asyncify.handleSleep(function (wake) {
      settings_store.load(UTF8ToString(dir)).then(function (errno) {
        callUserCallback(function () { wake(errno); });
      });
    });
  },

  // Stores the settings' directory in the browser, so that the store holds either all of
  // its new files or none of them; 0, or an errno.
  store_settings_dir__deps: ["$settings_store", "$callUserCallback"],
  store_settings_dir: function () {
    return Asyncify.handleSleep(function (wake) {
      settings_store.store().then(function (errno) {
        callUserCallback(function () { wake(errno); });
      });
    });
  },
});
