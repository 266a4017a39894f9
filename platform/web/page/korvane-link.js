// SPDX-License-Identifier: MIT
// Korvane's circuits shared by link: "Copy link" puts the circuit the
// program holds into the page's address as #circuit=DATA, the circuit
// file compressed (raw deflate) and base64url-encoded; a page opened at
// such an address hands the file to the program, which loads it after the
// title as File, Load would (with the same checks: a damaged link gives
// "Not a circuit file." and nothing else is lost).
'use strict';

window.KorvaneLink = (function () {
  const Prefix = '#circuit=';
  const LinkFolder = '/link';          // in memory only: never in the browser's folder
  const LinkName = 'LINK.KVN';         // the name the Load window shows

  // Bytes through a CompressionStream or DecompressionStream of format.
  async function through(Stream, format, bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new Stream(format));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function toBase64Url(bytes) {
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The bytes of a base64url text; throws on a character outside it.
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('not base64url');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
    return Uint8Array.from(binary, c => c.charCodeAt(0));
  }

  // The address's part after #circuit=, or null when it holds no circuit.
  function linkData(hash) { return hash.startsWith(Prefix) ? hash.slice(Prefix.length) : null; }

  // The circuit file of a link's data. A link that does not decode gives
  // its own text, which no circuit file is, so that Load refuses it.
  async function fileOf(data) {
    try {
      return await through(DecompressionStream, 'deflate-raw', fromBase64Url(data));
    } catch (error) {
      return new TextEncoder().encode(data);
    }
  }

  // The link data of a circuit file.
  async function dataOf(bytes) { return toBase64Url(await through(CompressionStream, 'deflate-raw', bytes)); }

  // Puts the address's circuit where the program loads it from (m is the
  // module in its preRun). Resolves to the path for the program's start
  // file, or '' when the address holds no circuit.
  async function prepare(m, hash) {
    const data = linkData(hash);
    if (data === null) return '';
    const bytes = await fileOf(data);
    m.FS.mkdirTree(LinkFolder);
    m.FS.writeFile(LinkFolder + '/' + LinkName, bytes);
    return LinkFolder + '/' + LinkName;
  }

  // The circuit the program holds, as its file's bytes (written by the
  // program's own writer, as Save would); null when it cannot be written.
  function currentCircuit(m) {
    const path = LinkFolder + '/share.KVN';
    m.FS.mkdirTree(LinkFolder);
    if (m.FS.analyzePath(path).exists) m.FS.unlink(path);
    if (!m.ccall('KorvaneWriteCircuit', 'number', ['string'], [path])) return null;
    const bytes = m.FS.readFile(path);
    m.FS.unlink(path);
    return bytes;
  }

  // "Copy link": the address with the current circuit, put into the
  // address bar and, where the browser lets the page, the clipboard.
  async function copyLink(m, say) {
    const bytes = currentCircuit(m);
    if (!bytes) {
      say('No circuit to share yet: build one (New) or load one first.');
      return;
    }
    const address = location.href.replace(/#.*$/, '') + Prefix + await dataOf(bytes);
    history.replaceState(null, '', address);
    try {
      await navigator.clipboard.writeText(address);
      say('The link to this circuit is copied (' + address.length + ' characters).');
    } catch (error) {
      say('The link to this circuit is in the address bar (' + address.length + ' characters): copy it from there.');
    }
  }

  return { prepare, copyLink, dataOf, fileOf };
})();
