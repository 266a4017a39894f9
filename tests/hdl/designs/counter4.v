// A 4-bit counter with an enable, counting on each rising clock edge.
module counter4(input clk, input en, output reg [3:0] q = 4'd0);
    always @(posedge clk)
        if (en) q <= q + 4'd1;
endmodule
