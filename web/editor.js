// The level editor's panel: the grid drawn by taps, the tools, the notes beside the cells, the
// verdict and the proof from the editor's worker, sharing, export and import. Loaded when the
// editor first opens; the game (aquaturn_editor_call) keeps the board and checks it.
"use strict";
(function () {
  if (document.getElementById("editor")) return;
  const style = document.createElement("style");
  style.textContent = `
    div#editor { position: absolute; inset: 0; overflow-y: auto; background: #1b1e26; color: #e8ebf2;
      font: 14px/1.35 system-ui, sans-serif; padding: calc(env(safe-area-inset-top) + 10px) 10px
      calc(env(safe-area-inset-bottom) + 16px); box-sizing: border-box; touch-action: manipulation; }
    div#editor[hidden] { display: none !important; }
    div#editor button { font: 600 13px system-ui, sans-serif; border: 0; border-radius: 9px;
      background: #3a3f4c; color: #fff; min-height: 40px; padding: 6px 9px; margin: 2px; }
    div#editor button.chosen { background: #3b82c4; }
    div#editor button:disabled { opacity: 0.4; }
    div#editor button[hidden], div#editor input[hidden], div#editor textarea[hidden] { display: none !important; }
    div.editor-row { display: flex; flex-wrap: wrap; align-items: center; gap: 2px; margin: 4px 0; }
    div#editor-grid { display: grid; gap: 3px; margin: 8px auto; max-width: 372px; }
    div#editor-grid button.editor-cell { margin: 0; padding: 0; aspect-ratio: 1; min-height: 0;
      background: #262a35; border-radius: 6px; position: relative; }
    div#editor-grid button.editor-cell.noted { outline: 3px solid #ef6b6b; }
    div#editor-grid button.editor-cell svg { width: 100%; height: 100%; display: block; }
    span.editor-badge { position: absolute; top: 1px; right: 3px; font: 700 11px system-ui; color: #ff9c9c; }
    ol#editor-notes { color: #ffb4b4; margin: 4px 0; padding-left: 22px; }
    div#editor-verdict { font-weight: 600; margin: 6px 0 2px; min-height: 20px; }
    progress#editor-progress { width: 100%; height: 8px; }
    input#editor-link, textarea#editor-json { width: 100%; box-sizing: border-box; background: #11131a;
      color: #cfd6e4; border: 0; border-radius: 6px; padding: 6px; font: 12px monospace;
      user-select: text; -webkit-user-select: text; }
    textarea#editor-json { height: 120px; }
  `;
  document.head.appendChild(style);
  const root = document.createElement("div");
  root.id = "editor";
  root.hidden = true;
  root.setAttribute("role", "dialog");
  root.setAttribute("aria-label", "Level editor");
  const tools = [["0", "Source"], ["1", "Bowl"], ["2", "Bend"], ["3", "Straight"], ["4", "Crossing"],
                 ["5", "Double bend"], ["6", "Straight 2"], ["7", "Junction"], ["8", "Four-way"],
                 ["turn", "Turn"], ["kind", "Colour"], ["erase", "Erase"]];
  root.innerHTML =
    '<div class="editor-row"><b style="font-size:18px;margin-right:auto">Level editor</b>' +
    '<button id="editor-close">Close</button></div>' +
    '<div class="editor-row">Columns <button data-size="c-">\u2212</button><span id="editor-columns"></span>' +
    '<button data-size="c+">+</button> Rows <button data-size="r-">\u2212</button><span id="editor-rows"></span>' +
    '<button data-size="r+">+</button><button data-size="clear">Clear</button></div>' +
    '<div class="editor-row" id="editor-tools"></div>' +
    '<div id="editor-grid"></div><ol id="editor-notes"></ol>' +
    '<div id="editor-verdict"></div><progress id="editor-progress" max="1" value="0" hidden></progress>' +
    '<div class="editor-row"><button id="editor-prove">Play it</button>' +
    '<button id="editor-play">Play it myself</button><button id="editor-share">Share</button></div>' +
    '<div class="editor-row"><button id="editor-export">Export</button><button id="editor-import">Import</button>' +
    '<button id="editor-save">Save</button></div>' +
    '<div id="editor-status"></div><input id="editor-link" readonly hidden>' +
    '<textarea id="editor-json" hidden spellcheck="false"></textarea>';
  document.body.appendChild(root);
  const toolRow = root.querySelector("#editor-tools");
  for (const [id, label] of tools) {
    const b = document.createElement("button");
    b.dataset.tool = id;
    b.textContent = label;
    toolRow.appendChild(b);
  }

  const call = (action, argument) =>
    JSON.parse(Module.ccall("aquaturn_editor_call", "string", ["string", "string"], [action, String(argument || "")]));
  const E = {tool: "2", state: null, worker: null, pending: null, nextId: 1, verdict: null, proof: null};
  window.aquaturnEditor = E;
  const $ = (id) => document.getElementById(id);
  const colours = ["#9cc7ff", "#3b82f6", "#ef4444", "#22c55e"];
  const mid = [[0, 50], [50, 0], [100, 50], [50, 100]];
  const pipePath = (mask) => {
    const sides = [0, 1, 2, 3].filter((s) => mask >> s & 1);
    if (sides.length === 2 && (sides[1] - sides[0]) % 2 === 1) {
      const [a, b] = sides.map((s) => mid[s]);
      return `M${a[0]} ${a[1]} Q50 50 ${b[0]} ${b[1]}`;
    }
    return sides.map((s) => `M50 50 L${mid[s][0]} ${mid[s][1]}`).join(" ");
  };
  const drawPiece = (p) => {
    if (!p) return "";
    const stroke = p.type === 6 ? "#c9b27a" : "#dfe3ea";
    let svg = `<svg viewBox="0 0 100 100" aria-hidden="true">`;
    const line = (mask, width) =>
      `<path d="${pipePath(mask)}" fill="none" stroke="#11131a" stroke-width="${width + 8}" stroke-linecap="round"/>` +
      `<path d="${pipePath(mask)}" fill="none" stroke="${stroke}" stroke-width="${width}" stroke-linecap="round"/>`;
    svg += line(p.open[0], 18);
    if (p.open[1]) svg += line(p.open[1], 18);
    if (p.type === 0) svg += `<circle cx="50" cy="50" r="24" fill="${colours[p.kind]}" stroke="#11131a" stroke-width="4"/>`;
    if (p.type === 1) svg += `<circle cx="50" cy="50" r="26" fill="#262a35" stroke="#dfe3ea" stroke-width="8"/>`;
    return svg + "</svg>";
  };
  const names = {0: "source", 1: "bowl", 2: "bend", 3: "straight", 4: "crossing", 5: "double bend",
                 6: "second straight", 7: "junction", 8: "four-way cross"};
  const render = (s) => {
    E.state = s;
    $("editor-columns").textContent = " " + s.columns + " ";
    $("editor-rows").textContent = " " + s.rows + " ";
    for (const b of toolRow.children) b.classList.toggle("chosen", b.dataset.tool === E.tool);
    const grid = $("editor-grid");
    grid.style.gridTemplateColumns = `repeat(${s.columns}, 1fr)`;
    grid.style.maxWidth = Math.min(372, s.columns * 62) + "px";
    grid.textContent = "";
    const noteOf = {};
    s.notes.forEach((n, i) => { if (n.column >= 0) noteOf[n.column + "," + n.row] = i + 1; });
    for (let r = s.rows - 1; r >= 0; --r) {
      for (let c = 0; c < s.columns; ++c) {
        const b = document.createElement("button");
        b.className = "editor-cell";
        b.dataset.cell = c + "," + r;
        const p = s.cells.find((q) => q.column === c && q.row === r);
        b.innerHTML = drawPiece(p);
        b.setAttribute("aria-label", (p ? names[p.type] + " turned " + p.direction : "empty") + " at " + c + ", " + r);
        const k = noteOf[c + "," + r];
        if (k) {
          b.classList.add("noted");
          const badge = document.createElement("span");
          badge.className = "editor-badge";
          badge.textContent = String(k);
          b.appendChild(badge);
        }
        grid.appendChild(b);
      }
    }
    const notes = $("editor-notes");
    notes.textContent = "";
    for (const n of s.notes) {
      const li = document.createElement("li");
      li.textContent = (n.column >= 0 ? `(${n.column}, ${n.row}) ` : "") + n.text;
      notes.appendChild(li);
    }
    E.proof = null;
    $("editor-link").hidden = true;
    $("editor-status").textContent = "";
    solve();
  };
  const ensureWorker = () => {
    if (!E.worker) {
      E.worker = new Worker("editor_worker.js");
      E.worker.onmessage = (e) => {
        const m = e.data;
        if (m.progress) {
          const bar = $("editor-progress");
          bar.hidden = false;
          bar.max = m.total;
          bar.value = m.done;
          if (m.progress === "solve") $("editor-verdict").textContent = `Checking\u2026 ${m.done.toLocaleString("en")} steps`;
          else $("editor-verdict").textContent = `The water is running\u2026 ${m.done.toFixed(1)} s of ${m.total} s`;
          return;
        }
        const job = E.pending;
        if (!job || job.id !== m.id) return;
        E.pending = null;
        $("editor-progress").hidden = true;
        job.done(m.result);
      };
    }
    return E.worker;
  };
  const post = (job, layout, done) => {
    if (E.pending) {  // a search for a board that has changed since: stop it
      E.worker.terminate();
      E.worker = null;
    }
    const id = E.nextId++;
    E.pending = {id, done};
    ensureWorker().postMessage({id, job, layout});
  };
  const buttons = () => {
    const v = E.verdict;
    const ok = v && v.status === "solved" && !v.start_solved && E.state.notes.length === 0;
    $("editor-prove").disabled = !ok || E.pending !== null;
    $("editor-play").disabled = !ok;
    $("editor-share").disabled = !(ok && E.proof && E.proof.won);
  };
  const solve = () => {
    E.verdict = null;
    buttons();
    if (E.state.notes.length) {
      $("editor-verdict").textContent = "Fix the notes above first";
      return;
    }
    $("editor-verdict").textContent = "Checking\u2026";
    post("solve", E.state.layout, (v) => {
      E.verdict = v;
      let text;
      if (v.status === "solved") {
        const count = v.capped ? `more than ${v.solutions - 1} solutions` : v.solutions === 1 ? "1 solution" : `${v.solutions} solutions`;
        text = v.start_solved ? "Solved at the start: turn some pieces away" :
               `Solvable \u00b7 ${count} \u00b7 fewest ${v.taps} ${v.taps === 1 ? "tap" : "taps"}`;
      } else if (v.status === "unsolvable") {
        text = "No solution: the water cannot reach every bowl";
      } else if (v.status === "too_large") {
        text = "Too large to decide";
      } else {
        text = v.error;
      }
      $("editor-verdict").textContent = text;
      E.lastSolveMs = v.ms;
      buttons();
    });
  };
  root.addEventListener("click", (e) => {
    const b = e.target.closest("button");
    if (!b || b.disabled) return;
    if (b.dataset.tool) { E.tool = b.dataset.tool; render(E.state); return; }
    if (b.dataset.cell) {
      const [c, r] = b.dataset.cell.split(",");
      const p = E.state.cells.find((q) => q.column === +c && q.row === +r);
      let action = "place";
      if (E.tool === "turn" || (p && String(p.type) === E.tool)) action = "turn";
      else if (E.tool === "erase") action = "remove";
      else if (E.tool === "kind") action = "kind";
      render(call(action, `${c} ${r} ${E.tool}`));
      return;
    }
    if (b.dataset.size) { render(call("size", b.dataset.size)); return; }
    if (b.id === "editor-close") { root.hidden = true; call("close"); return; }
    if (b.id === "editor-play") { root.hidden = true; call("play"); return; }
    if (b.id === "editor-prove") {
      const layout = E.state.layout;
      $("editor-status").textContent = "";
      post("prove", layout, (p) => {
        if (E.state.layout !== layout) return;
        E.proof = p;
        $("editor-verdict").textContent = p.won ? `The water won it in ${p.win_time} s: ready to share` :
                                                  "The water did not win it: " + (p.error || "");
        buttons();
      });
      buttons();
      return;
    }
    if (b.id === "editor-share") {
      const r = call("link");
      if (r.link) window.aquaturnLinks.share("An Aquaturn level, par " + E.verdict.taps + " taps", r.link, "editor-status", "editor-link");
      else $("editor-status").textContent = r.error;
      return;
    }
    if (b.id === "editor-export") {
      const box = $("editor-json");
      box.hidden = false;
      box.value = E.state.layout;
      try {
        const a = document.createElement("a");
        a.href = URL.createObjectURL(new Blob([E.state.layout], {type: "application/json"}));
        a.download = "my_level.json";
        a.click();
      } catch (err) { /* the text is in the box */ }
      return;
    }
    if (b.id === "editor-import") {
      const box = $("editor-json");
      if (box.hidden || !box.value.trim()) {
        box.hidden = false;
        box.value = "";
        $("editor-status").textContent = "Paste a layout file's text, then Import again";
        return;
      }
      const r = call("import", box.value);
      if (r.error) { $("editor-status").textContent = r.error; return; }
      box.hidden = true;
      render(r);
      return;
    }
    if (b.id === "editor-save") {
      try {
        localStorage.setItem("aquaturn.editor", E.state.layout);
        $("editor-status").textContent = "Saved in this browser";
      } catch (err) {
        $("editor-status").textContent = "Could not save: " + err.message;
      }
    }
  });
  E.open = (state) => {
    root.hidden = false;
    render(state);
  };
  E.saved = () => { try { return localStorage.getItem("aquaturn.editor") || ""; } catch (e) { return ""; } };
})();
